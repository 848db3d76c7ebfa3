/*
 * Sets the object's own rectangle to the minimum or preferred size that LayoutUtility reports, one
 * axis at a time. Both setters store the mode and refit at once.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  horizontal_ = mode;
  Fit();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  vertical_ = mode;
  Fit();
}

void ContentSizeFitter::Fit() {
  auto* rect = dynamic_cast<RectTransform*>(&GetTransform());
  if (!rect || !IsEnabled()) return;
  // Horizontal goes first, so the vertical size is measured with the new width already set.
  for (const RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    const FitMode mode = axis == RectAxis::Horizontal ? horizontal_ : vertical_;
    if (mode == FitMode::Unconstrained) continue;
    const float size = mode == FitMode::MinSize ? LayoutUtility::MinSize(*rect, axis)
                                                : LayoutUtility::PreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
  }
}

}  // namespace Engine
