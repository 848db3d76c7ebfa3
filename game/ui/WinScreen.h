#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/MoneyUIController.h"
#include "game/ui/MultiScoreWheel.h"
#include "game/ui/RewardEffectController.h"

namespace CoreUI {

/// The screen after a won run: raises the level, offers a coin bonus plain or multiplied by the
/// needle's zone after a rewarded video, flies the coins in and then opens the gun shop.
class WinScreen : public Engine::Component {
 public:
  /// Coins of one claim's effect.
  static constexpr int COIN_ITEMS = 25;
  static constexpr int MIN_BONUS = 140;
  static constexpr int MAX_BONUS = 170;

  /// Configured.
  Engine::Ref<MoneyUIController> moneyUI;
  Engine::Ref<MultiScoreWheel> wheel;
  Engine::Ref<Engine::Text> coinBonusTxt;
  Engine::Ref<Engine::Text> adsCoinTxt;
  Engine::Ref<Engine::Text> bulletTxt;
  Engine::Ref<Engine::Button> adsBtn;
  Engine::Ref<Engine::Button> tksBtn;
  Engine::Ref<RewardEffectController> rewardEffect;
  /// Configured: where the coins land.
  Engine::Ref<Engine::Transform> moneyEffectTrans;
  /// This win's plain bonus, 140 to 170.
  int coinBonus = 0;

  /// Binds the two buttons.
  void Awake() override;
  /// Opens the screen with the bullets left at the end of the run.
  void Show(int bullet);
  void OnClickThanksButton();
  void OnClickAdsButton();
  /// Saves `amount` more money and flies it in; 0.5 s after the last coin the shop opens.
  void OnRewardCoin(int amount);
  void ShowMoney();
  void ChangingMoney(float time, int currentValue, int endValue);

 private:
  /// How a graphic of a claim button looked before the buttons were greyed.
  struct Look {
    Engine::Ref<Engine::Graphic> graphic;
    glm::vec4 colour{1.0f};
    std::string sprite;
  };

  /// Turns both claim buttons on or off, greyed while off.
  void SetButtonsInteractable(bool interactable);
  void GreyButtons(bool grey);

  std::vector<Look> greyed_;
};

}  // namespace CoreUI
