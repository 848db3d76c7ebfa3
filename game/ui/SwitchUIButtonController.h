#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace CoreUI {

/// An on/off switch of the settings popup: a knob that slides between two positions, a tinted
/// body and icon, and an "ON"/"OFF" label. A tap on its object's Button toggles it.
class SwitchUIButtonController : public Engine::Component {
 public:
  using Action = Engine::Callback<void()>;

  /// Configured: the knob.
  Engine::Ref<Engine::RectTransform> switchRect;
  /// Configured: the knob's anchored positions when on and off.
  glm::vec2 turnOnPos{0.0f, 0.0f};
  glm::vec2 turnOffPos{0.0f, 0.0f};
  /// Configured: the body and the icon, tinted by state.
  Engine::Ref<Engine::Image> myImg;
  Engine::Ref<Engine::Image> myIcon;
  /// Configured: "ON" or "OFF".
  Engine::Ref<Engine::Text> label;
  /// Configured: the tints when on and off.
  glm::vec4 onSwitch{0.0f, 0.8f, 0.3f, 1.0f};
  glm::vec4 offSwitch{0.5f, 0.5f, 0.5f, 1.0f};
  /// Raised when a tap turns the switch on / off.
  Engine::UiEvent<> turnOnEvent;
  Engine::UiEvent<> turnOffEvent;
  bool isOn = false;
  /// Reference units the knob travels in TRUE_DURATION seconds.
  static constexpr float TRUE_DISTANCE = 100.0f;
  static constexpr float TRUE_DURATION = 0.12f;

  /// Replaces the click handlers of the Button on this object (if any) by the toggle.
  void Awake() override;
  /// Shows `_isOn` at once and binds the actions run after a tap turns it on or off.
  void SetData(bool _isOn, Action turnOnAct, Action turnOffAct);
  /// Animated change of state.
  void TurningOn();
  void TurningOff();
  /// Immediate change of state.
  void TurnedOnSwitch();
  void TurnedOffSwitch();

 private:
  void Paint(bool on);
  void MoveKnob(glm::vec2 target);

  Action turnOnAct_;
  Action turnOffAct_;
};

}  // namespace CoreUI
