#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/MoneyUIController.h"

namespace CoreUI {

/// The screen between runs, which stays up in its gameplay layout during a run: level, money,
/// start, settings, shop and a reload of bullets paid with money or a rewarded video.
class HomeScreen : public Engine::Component {
 public:
  /// Preferences key written the first time the home screen is ever shown.
  static constexpr const char* FIRST_OPEN_KEY = "FIRST_OPEN_APP_TALVRIX";
  /// Seconds of the opening delay on the first launch ever and on later launches.
  static constexpr float FIRST_OPEN_DELAY = 3.5f;
  static constexpr float LATER_OPEN_DELAY = 1.5f;
  /// Price of the first paid reload at every Show.
  static constexpr int RELOAD_START_COST = 100;

  /// Configured.
  Engine::Ref<Engine::Button> startBtn;
  Engine::Ref<Engine::Button> settingBtn;
  Engine::Ref<Engine::Button> shopBtn;
  Engine::Ref<Engine::Button> reloadBtn;
  Engine::Ref<Engine::Text> levelTxt;
  Engine::Ref<Engine::Text> reloadCostTxt;
  Engine::Ref<MoneyUIController> moneyUI;
  /// Configured: the groups hidden during the run.
  Engine::Ref<Engine::GameObject> buttonsGO;
  Engine::Ref<Engine::GameObject> tapStartGO;
  Engine::Ref<Engine::GameObject> levelGO;
  /// Price of the next paid reload; doubled after each.
  int reloadCost = RELOAD_START_COST;
  /// Configured: the price badge and the video badge of the reload button.
  Engine::Ref<Engine::GameObject> reloadCostGO;
  Engine::Ref<Engine::GameObject> reloadFreeGO;

  /// Binds the four buttons.
  void Awake() override;
  /// Lays the screen out for a new run.
  void Show();
  void ShowFullUI();
  void ShowGameplayUI();
  void OnClickSettingButton();
  void OnClickStartButton();
  void OnClickShopButton();
  void OnClickReloadButton();
  /// Adds a random 1 to 5 bullets to the hand; hides the reload button once the hand is full.
  void ReloadBullet();
  void ShowMoney();
  /// Counts the money label (the block wall and the enemies during a run).
  void ChangingMoney(float time, int currentValue, int endValue);

 private:
  void SetBadges(int money);
};

}  // namespace CoreUI
