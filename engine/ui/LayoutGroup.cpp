/*
 * Collects a group's participating children and hands them to the derived class's ApplyLayout,
 * with helpers that turn lengths into edge offsets. Both setters store their value first and then
 * call LayoutNow. That does nothing while the component is disabled or its object has no
 * RectTransform, so the new value waits for the next pass.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void LayoutGroup::SetPadding(UiPadding padding) {
  padding_ = padding;
  LayoutNow();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  childAlignment_ = alignment;
  LayoutNow();
}

void LayoutGroup::Participants(std::vector<RectTransform*>& out) const {
  out.clear();
  for (Transform* child : GetTransform().Children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    if (rect && !rect->GetGameObject().IsDestroyed() && LayoutUtility::TakesPart(*rect)) {
      out.push_back(rect);
    }
  }
}

void LayoutGroup::LayoutNow() {
  auto* self = dynamic_cast<RectTransform*>(&GetTransform());
  if (!self || !IsEnabled()) return;
  // The fitter runs before placement because it can change this object's size, which StartOffset
  // reads as the available space.
  if (auto* fitter = GetGameObject().GetComponent<ContentSizeFitter>();
      fitter && fitter->IsEnabled()) {
    fitter->Fit();
  }
  Participants(layoutScratch_);
  ApplyLayout(*self, layoutScratch_);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, RectAxis axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == RectAxis::Horizontal ? RectEdge::Left : RectEdge::Top,
                                      pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, RectAxis axis, float pos) {
  // Read before the anchors collapse onto one edge, so a stretched child keeps the size it
  // currently resolves to.
  const float size = child.Size()[axis == RectAxis::Horizontal ? 0 : 1];
  SetChildAlongAxis(child, axis, pos, size);
}

float LayoutGroup::StartOffset(const RectTransform& self, RectAxis axis,
                               float requiredWithoutPadding) const {
  const bool horizontal = axis == RectAxis::Horizontal;
  const float padBefore = horizontal ? padding_.left : padding_.top;
  const float padTotal =
      horizontal ? padding_.left + padding_.right : padding_.top + padding_.bottom;
  const float available = self.Size()[horizontal ? 0 : 1];
  // Negative when the content overflows. With 300 available, padding 10 and 20 and 150 required,
  // the surplus is 120, and a fraction of 0.5 starts the block at 10 + 60 = 70.
  const float surplus = available - (requiredWithoutPadding + padTotal);
  const float alignment =
      horizontal ? AnchorFractionX(childAlignment_) : AnchorFractionFromTop(childAlignment_);
  return padBefore + surplus * alignment;
}

}  // namespace Engine
