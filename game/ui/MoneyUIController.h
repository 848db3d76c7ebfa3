#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"

namespace CoreUI {

/// The money label of every screen: shows the saved money and counts it from an old to a new
/// value in about ten steps.
class MoneyUIController : public Engine::Component {
 public:
  /// Configured: the label, a plain decimal integer.
  Engine::Ref<Engine::Text> moneyTxt;

  /// Shows the saved money.
  void Show();
  /// Counts the label from `currentValue` towards `endValue` over about `time` seconds of game
  /// time, then shows the saved money; a change of at most 9 jumps to the saved money at once.
  void StartChangingMoney(float time, int currentValue, int endValue);
  Engine::Routine MoneyChanging(float time, int currentValue, int endValue);

 private:
  void SetLabel(int value);
};

}  // namespace CoreUI
