/*
 * Answers size queries for one child by trying an enabled LayoutElement first and falling back to
 * the object's content. A nested group answers through its own virtual MinSize or PreferredSize,
 * so a query can descend into that group. Nothing is cached here, so each call looks the
 * components up again.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// A disabled element counts as absent, for its sizes and for its ignore flag alike.
const LayoutElement* ElementOf(const RectTransform& rect) {
  const auto* e = rect.GetGameObject().GetComponent<LayoutElement>();
  return e && e->IsEnabled() ? e : nullptr;
}

// Text contributes no minimum, so without a nested group the result is 0.
float ContentMin(const RectTransform& rect, RectAxis axis) {
  if (const auto* g = rect.GetGameObject().GetComponent<LayoutGroup>(); g && g->IsEnabled()) {
    return g->MinSize()[axis == RectAxis::Horizontal ? 0 : 1];
  }
  return 0.0f;
}

float ContentPreferred(const RectTransform& rect, RectAxis axis) {
  // An enabled group is asked before Text, so the Text is not consulted when an object has both.
  if (const auto* g = rect.GetGameObject().GetComponent<LayoutGroup>(); g && g->IsEnabled()) {
    return g->PreferredSize()[axis == RectAxis::Horizontal ? 0 : 1];
  }
  if (const auto* t = rect.GetGameObject().GetComponent<Text>(); t && t->IsEnabled()) {
    return axis == RectAxis::Horizontal ? t->PreferredWidth() : t->PreferredHeight();
  }
  return 0.0f;
}

}  // namespace

float LayoutUtility::MinSize(const RectTransform& rect, RectAxis axis) {
  if (const LayoutElement* e = ElementOf(rect)) {
    const float v = axis == RectAxis::Horizontal ? e->MinWidth() : e->MinHeight();
    if (v >= 0.0f) return v;
  }
  return ContentMin(rect, axis);
}

float LayoutUtility::PreferredSize(const RectTransform& rect, RectAxis axis) {
  float preferred = -1.0f;
  if (const LayoutElement* e = ElementOf(rect)) {
    preferred = axis == RectAxis::Horizontal ? e->PreferredWidth() : e->PreferredHeight();
  }
  if (preferred < 0.0f) preferred = ContentPreferred(rect, axis);
  // The minimum wins over a smaller explicit value: preferred 50 with minimum 80 gives 80. An
  // explicit 0 counts as set and skips the content lookup.
  return std::max(preferred, MinSize(rect, axis));
}

float LayoutUtility::FlexibleSize(const RectTransform& rect, RectAxis axis) {
  if (const LayoutElement* e = ElementOf(rect)) {
    const float v = axis == RectAxis::Horizontal ? e->FlexibleWidth() : e->FlexibleHeight();
    if (v >= 0.0f) return v;
  }
  return 0.0f;
}

bool LayoutUtility::TakesPart(const RectTransform& rect) {
  if (!rect.GetGameObject().ActiveSelf()) return false;
  const LayoutElement* e = ElementOf(rect);
  return !(e && e->IgnoreLayout());
}

}  // namespace Engine
