/*
 * Presents a lost run and leads back to the home screen. Show fills the labels before it activates
 * the object, then clears the map through the hand; the retry click calls Init on that hand once
 * the home screen is requested. Without a hand, the screen still works.
 */
#include "game/ui/LoseScreen.h"

#include <string>

#include "game/run/HandController.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace CoreUI {

void LoseScreen::Awake() {
  if (retryBtn) retryBtn->onClick.AddListener([this] { OnClickRetryBtn(); });
}

void LoseScreen::Show(int level) {
  if (levelTxt) levelTxt->SetText("LEVEL " + std::to_string(level));
  ShowMoney();
  GetGameObject().SetActive(true);
  CoreSound::SoundManager::PlayOnce("Lose");
  if (HandController* hand = HandController::instance->Get()) hand->ClearMap();
}

void LoseScreen::OnClickRetryBtn() {
  CoreSound::SoundManager::PlayOnce("UI");
  if (UIManager* ui = UIManager::Instance->Get()) ui->SpawnHomeScreen();
  if (HandController* hand = HandController::instance->Get()) hand->Init();
}

void LoseScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void LoseScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

}  // namespace CoreUI
