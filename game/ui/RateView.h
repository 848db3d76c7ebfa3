#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/BasePopupController.h"

/// The rating popup offered once after a won level: five stars; the fifth opens the app's page in
/// the store, any other closes the popup.
class RateView : public CoreUI::BasePopupController {
 public:
  /// Configured: the five lit stars, index 0 to 4.
  std::array<Engine::Ref<Engine::GameObject>, 5> _stars;
  /// Configured: the two variants of the popup's body.
  Engine::Ref<Engine::GameObject> _androidLayout;
  Engine::Ref<Engine::GameObject> _iosLayout;
  bool _isAndroid = false;

  /// Opens the popup with no star lit and records that it has been shown.
  void Show() override;
  /// Chooses the layout: Android (and the desktop editor on Windows) or iOS.
  void SetInfoRateView();
  /// Bound to the star buttons, `star` 0 to 4.
  void OnClickStars(int star);
  /// Bound to the close button.
  void OnClickClose();
  /// Lights stars 0 to `curStarIndex`.
  void UpdateStars(int curStarIndex);
  /// Opens the app's page in the platform's store (the app id of the SDK settings).
  void DirectStore();
  /// The store link of the app on the running platform.
  [[nodiscard]] static std::string StoreUrl();
};
