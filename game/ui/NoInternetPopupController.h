#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/BasePopupController.h"

namespace CoreUI {

/// The popup shown while the phone has no connection; the connectivity check switches its object
/// on and off. Its button opens the phone's Wi-Fi settings.
class NoInternetPopupController : public BasePopupController {
 public:
  /// Configured.
  Engine::Ref<Engine::Button> connectBtn;

  void Awake() override;
  /// Each activation: the button made interactable, then Show.
  void OnEnable() override;
};

}  // namespace CoreUI
