/*
 * Keeps a money label in step with the saved amount. Counting writes only intermediate values;
 * Show supplies the last one from the database, so the label ends on the saved money even if
 * endValue differs.
 */
#include "game/ui/MoneyUIController.h"

#include <cstdlib>
#include <string>

#include "game/data/DataBaseManager.h"

namespace CoreUI {

void MoneyUIController::SetLabel(int value) {
  if (moneyTxt) moneyTxt->SetText(std::to_string(value));
}

void MoneyUIController::Show() {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  SetLabel(data ? data->GetMoney() : 0);
}

void MoneyUIController::StartChangingMoney(float time, int currentValue, int endValue) {
  // An older count still running would write to the same label.
  StopAllCoroutines();
  if (std::abs(currentValue - endValue) > 9 && GetGameObject().ActiveInHierarchy()) {
    StartCoroutine(MoneyChanging(time, currentValue, endValue), "MoneyChanging");
  } else {
    Show();
  }
}

Engine::Routine MoneyUIController::MoneyChanging(float time, int currentValue, int endValue) {
  int v = currentValue;
  SetLabel(v);
  const int k = std::abs(endValue - v);
  const int s = k > 9 ? k / 10 : 1;
  if (endValue == v) co_return;
  // From 100 to 350, k is 250 and s is 25: nine waits of a tenth of the time reach 325, then Show
  // finishes.
  const float wait = time / static_cast<float>(k) * static_cast<float>(s);
  if (endValue > v) {
    while (s < std::abs(endValue - v) && v < endValue) {
      co_await Engine::Seconds{wait};
      v += s;
      SetLabel(v);
    }
  } else {
    while (s < std::abs(v - endValue) && v > endValue) {
      co_await Engine::Seconds{wait};
      v -= s;
      SetLabel(v);
    }
  }
  Show();
}

}  // namespace CoreUI
