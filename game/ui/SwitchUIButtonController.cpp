/*
 * Toggles a two-state switch: a tap flips isOn and raises the matching event, whose listener
 * repaints the switch, slides the knob and then runs the caller's action. SetData adds those
 * listeners, and it shows the first state at once without running an action.
 */
#include "game/ui/SwitchUIButtonController.h"

#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

namespace CoreUI {

void SwitchUIButtonController::Awake() {
  auto* button = GetGameObject().GetComponent<Engine::Button>();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([this] {
    const bool wasOn = isOn;
    // Flipped before the event is raised, so listeners already read the new state.
    isOn = !isOn;
    if (wasOn) {
      turnOffEvent.Invoke();
    } else {
      turnOnEvent.Invoke();
    }
  });
}

void SwitchUIButtonController::SetData(bool _isOn, Action turnOnAct, Action turnOffAct) {
  isOn = _isOn;
  if (isOn) {
    TurnedOnSwitch();
  } else {
    TurnedOffSwitch();
  }
  // Without this, a second SetData would stack listeners and one tap would run the action twice.
  turnOnEvent.RemoveAllListeners();
  turnOffEvent.RemoveAllListeners();
  turnOnAct_ = std::move(turnOnAct);
  turnOffAct_ = std::move(turnOffAct);
  turnOnEvent.AddListener([this] {
    TurningOn();
    if (turnOnAct_) turnOnAct_();
  });
  turnOffEvent.AddListener([this] {
    TurningOff();
    if (turnOffAct_) turnOffAct_();
  });
}

void SwitchUIButtonController::Paint(bool on) {
  const glm::vec4 tint = on ? onSwitch : offSwitch;
  if (myImg) myImg->SetColor(tint);
  if (myIcon) myIcon->SetColor(tint);
  if (label) {
    label->SetText(on ? "ON" : "OFF");
    if (Engine::RectTransform* rect = label->Rect())
      rect->SetAnchoredPosition(on ? glm::vec2(-36.0f, 0.0f) : glm::vec2(36.0f, 0.0f));
  }
}

void SwitchUIButtonController::MoveKnob(glm::vec2 target) {
  if (!switchRect) return;
  Engine::RectTransform& knob = *switchRect;
  Engine::Tweens::Kill(knob);
  // Time follows the distance left, which keeps the speed constant: 100 units take 0.12 seconds,
  // and a knob caught 50 units away takes 0.06.
  const float duration =
      glm::distance(knob.AnchoredPosition(), target) / TRUE_DISTANCE * TRUE_DURATION;
  Engine::Tweens::To<glm::vec2>(
      knob, [&knob] { return knob.AnchoredPosition(); },
      [&knob](glm::vec2 p) { knob.SetAnchoredPosition(p); }, target, duration);
}

void SwitchUIButtonController::TurnedOnSwitch() {
  Paint(true);
  if (!switchRect) return;
  // An unfinished slide would otherwise overwrite the position set next.
  Engine::Tweens::Kill(*switchRect);
  switchRect->SetAnchoredPosition(turnOnPos);
}

void SwitchUIButtonController::TurnedOffSwitch() {
  Paint(false);
  if (!switchRect) return;
  Engine::Tweens::Kill(*switchRect);
  switchRect->SetAnchoredPosition(turnOffPos);
}

void SwitchUIButtonController::TurningOn() {
  Paint(true);
  MoveKnob(turnOnPos);
}

void SwitchUIButtonController::TurningOff() {
  Paint(false);
  MoveKnob(turnOffPos);
}

}  // namespace CoreUI
