/*
 * Combines the settings of nested groups by walking from an object up through its transform
 * parents: alphas multiply, the two flags are and-ed. The queries share one walk and start from
 * neutral values, so an object without an enabled group gets 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Engine {
namespace {

// Calls `visit` with each enabled group from `object` upwards until one ignores its parents.
template <typename F>
void ForEachGroup(const GameObject& object, F visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
    const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>();
    // A disabled group is skipped before its ignore flag is read, so it does not cut off its
    // parents either.
    if (!g || !g->IsEnabled()) continue;
    visit(*g);
    // The ignoring group itself still counts: with alpha 0.5 here and 0.4 above, the result is
    // 0.5, not 0.2.
    if (g->IgnoreParentGroups()) return;
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::GroupAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&alpha](const CanvasGroup& g) { alpha *= g.Alpha(); });
  return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
  bool allow = true;
  ForEachGroup(object, [&allow](const CanvasGroup& g) { allow = allow && g.Interactable(); });
  return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&blocks](const CanvasGroup& g) { blocks = blocks && g.BlocksRaycasts(); });
  return blocks;
}

}  // namespace Engine
