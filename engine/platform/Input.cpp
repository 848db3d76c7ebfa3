/*
 * Turns pointer reports that arrive at any moment into per-frame state: reports write the pending
 * and latched fields, and BeginFrame copies them into the fields the static Input queries read, so
 * button and position answers hold until the next BeginFrame.
 */
#include "engine/platform/Input.h"

#include "engine/core/World.h"

namespace Engine {

void InputState::Press(glm::vec2 p) {
  pendingHeld_ = true;
  pressLatched_ = true;
  pendingPosition_ = p;
}

void InputState::Move(glm::vec2 p) {
  pendingPosition_ = p;
}

void InputState::Release(glm::vec2 p) {
  pendingHeld_ = false;
  releaseLatched_ = true;
  pendingPosition_ = p;
}

void InputState::Report(PointerPhase phase, glm::vec2 p) {
  switch (phase) {
    case PointerPhase::Down:
      Press(p);
      break;
    case PointerPhase::Move:
      Move(p);
      break;
    case PointerPhase::Up:
      Release(p);
      break;
  }
}

void InputState::BeginFrame() {
  // A press and release between two frames still counts as one press of one frame.
  down_ = pressLatched_;
  // Such a tap reads as down and held in this frame, then as up and not held in the next if no new
  // press arrives.
  if (pressLatched_ && releaseLatched_ && !pendingHeld_) {
    held_ = true;
    up_ = false;
    deferredRelease_ = true;
  } else {
    up_ = (releaseLatched_ && !pendingHeld_) || deferredRelease_;
    held_ = pendingHeld_;
    deferredRelease_ = false;
  }
  pressLatched_ = false;
  releaseLatched_ = false;
  position_ = pendingPosition_;
}

// Only button 0 is tracked; any other index reads as false.
bool Input::GetMouseButtonDown(int button) {
  return button == 0 && World::Current().Input().PressedThisFrame();
}
bool Input::GetMouseButton(int button) {
  return button == 0 && World::Current().Input().Held();
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && World::Current().Input().ReleasedThisFrame();
}
glm::vec2 Input::mousePosition() {
  return World::Current().Input().Position();
}
glm::vec2 Input::screenSize() {
  return World::Current().Input().ScreenSize();
}

}  // namespace Engine
