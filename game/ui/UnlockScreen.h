#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/GunData.h"

namespace Engine {
class Button;
class Image;
}  // namespace Engine

namespace CoreUI {

/// Opens over the shop when a gun's progress became full: a free gun is claimed with one button,
/// any other is unlocked by a rewarded video or declined. Closing lets the shop's progress
/// sequence go on.
class UnlockScreen : public Engine::Component {
 public:
  /// The new gun's large icon.
  Engine::Ref<Engine::Image> icon;
  /// The gun being offered.
  DataCore::GunData myData;
  /// Unlock by watching a rewarded video.
  Engine::Ref<Engine::Button> adsBtn;
  /// Decline.
  Engine::Ref<Engine::Button> tksBtn;
  /// Claim a free gun.
  Engine::Ref<Engine::Button> freeClaimBtn;

  /// Binds the three buttons.
  void Awake() override;

  /// Opens the screen for `data`; a free gun is owned at once.
  void Show(DataCore::GunData data);
  void OnClickAdsButton();
  void OnClickThanksButton();
  void OnCLickFreeClaimButton();

 private:
  /// Progress 1, unlocked 1 and chosen, in this order.
  void OwnGun() const;
  /// Hides the screen and lets the shop repaint, preview again and go on.
  void Close();
  void SetVideoButtonsInteractable(bool interactable);
};

}  // namespace CoreUI
