#pragma once

#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

/// A tap target. A click fires when the pointer goes down on the button (the topmost raycast
/// target under the pointer belongs to it or to a child) and comes up still over it, with the
/// button interactable at both moments; its listeners run in the order they were added. The
/// button needs a raycast target Graphic on its object or below it to be hit. While held, the
/// draw list shows it scaled by PressedScale (the layout itself does not change).
class Button : public PointerHandler {
 public:
  UiEvent<> onClick;

  [[nodiscard]] bool Interactable() const noexcept { return interactable_; }
  void SetInteractable(bool interactable);
  /// Own flag, and no enclosing CanvasGroup turns interaction off.
  [[nodiscard]] bool IsInteractableInHierarchy() const;
  /// Pressed by the pointer and not released yet.
  [[nodiscard]] bool IsPressed() const noexcept { return pressed_; }
  /// Drawn scale while pressed, 0.95 by default; 1 turns the feedback off.
  [[nodiscard]] float PressedScale() const noexcept { return pressedScale_; }
  void SetPressedScale(float scale) noexcept { pressedScale_ = scale; }

  [[nodiscard]] bool HandlesClick() const override { return true; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnDisable() override { pressed_ = false; }

 private:
  float pressedScale_ = 0.95f;
  bool interactable_ = true;
  bool pressed_ = false;
  bool wasPressed_ = false;
};

}  // namespace Engine
