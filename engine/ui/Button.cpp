#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable) pressed_ = false;
}

bool Button::IsInteractableInHierarchy() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(GetGameObject());
}

void Button::OnPointerDown(const PointerEvent& /*event*/) {
  pressed_ = IsActiveAndEnabled() && IsInteractableInHierarchy();
}

void Button::OnPointerUp(const PointerEvent& /*event*/) {
  // The click (if any) follows this call; remember the press for it.
  wasPressed_ = pressed_;
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
  const bool wasPressed = wasPressed_;
  wasPressed_ = false;
  if (!wasPressed || !IsActiveAndEnabled() || !IsInteractableInHierarchy()) return;
  onClick.Invoke();
}

}  // namespace Engine
