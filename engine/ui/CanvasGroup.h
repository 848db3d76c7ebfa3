#pragma once

#include "engine/core/Component.h"

namespace Engine {

class GameObject;

/// Settings for a whole UI subtree: its alpha multiplies the colour of every graphic below it
/// (screens fade with it), `interactable` false makes every button below it ignore taps, and
/// `blocksRaycasts` false lets taps pass through every graphic below it. Nested groups combine
/// unless a group ignores its parents. A disabled group has no effect.
class CanvasGroup : public Component {
 public:
  [[nodiscard]] float Alpha() const noexcept { return alpha_; }
  /// Clamped to 0..1.
  void SetAlpha(float alpha);
  [[nodiscard]] bool Interactable() const noexcept { return interactable_; }
  void SetInteractable(bool interactable) noexcept { interactable_ = interactable; }
  [[nodiscard]] bool BlocksRaycasts() const noexcept { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) noexcept { blocksRaycasts_ = blocks; }
  [[nodiscard]] bool IgnoreParentGroups() const noexcept { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) noexcept { ignoreParentGroups_ = ignore; }

  /// Product of the alphas of the groups on `object` and its ancestors.
  [[nodiscard]] static float GroupAlpha(const GameObject& object);
  /// No group on `object` or its ancestors turns interaction off.
  [[nodiscard]] static bool GroupsAllowInteraction(const GameObject& object);
  /// No group on `object` or its ancestors turns raycasts off.
  [[nodiscard]] static bool GroupsBlockRaycasts(const GameObject& object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace Engine
