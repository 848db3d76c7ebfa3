#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/ui/BasePopupController.h"
#include "game/ui/SwitchUIButtonController.h"

namespace CoreUI {

/// The settings popup of the home screen: sound and vibration switches and a back button.
class SettingsPopupController : public BasePopupController {
 public:
  /// Configured.
  Engine::Ref<SwitchUIButtonController> soundSwitch;
  Engine::Ref<SwitchUIButtonController> vibrateSwitch;
  Engine::Ref<Engine::Button> backBtn;

  /// Opens the popup and reads the stored settings into the switches.
  void Show() override;
};

}  // namespace CoreUI
