#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/MoneyUIController.h"

namespace CoreUI {

/// The screen after a lost run: the level lost and a retry back to the home screen.
class LoseScreen : public Engine::Component {
 public:
  /// Configured.
  Engine::Ref<MoneyUIController> moneyUI;
  Engine::Ref<Engine::Text> levelTxt;
  Engine::Ref<Engine::Button> retryBtn;

  /// Binds the retry button.
  void Awake() override;
  /// Opens the screen for the lost `level` and clears the track.
  void Show(int level);
  /// Home screen first, then the same level's track.
  void OnClickRetryBtn();
  void ShowMoney();
  void ChangingMoney(float time, int currentValue, int endValue);
};

}  // namespace CoreUI
