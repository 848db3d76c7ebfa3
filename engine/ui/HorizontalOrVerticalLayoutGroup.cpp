/*
 * Measures and places children along one main axis and one cross axis. SizesOf gives a child's
 * sizes, TotalsAlong adds them up along the row or takes the largest across it, and both the
 * reported sizes and ApplyLayout build on these. The totals include the padding, so they compare
 * directly with the full size of the rectangle.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

int Index(RectAxis axis) {
  return axis == RectAxis::Horizontal ? 0 : 1;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetSpacing(float spacing) {
  spacing_ = spacing;
  LayoutNow();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool control) {
  controlWidth_ = control;
  LayoutNow();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool control) {
  controlHeight_ = control;
  LayoutNow();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool expand) {
  expandWidth_ = expand;
  LayoutNow();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool expand) {
  expandHeight_ = expand;
  LayoutNow();
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(
    const RectTransform& child, RectAxis axis) const {
  const bool horizontal = axis == RectAxis::Horizontal;
  const bool control = horizontal ? controlWidth_ : controlHeight_;
  const bool expand = horizontal ? expandWidth_ : expandHeight_;
  ChildSizes s;
  if (control) {
    s.min = LayoutUtility::MinSize(child, axis);
    s.preferred = LayoutUtility::PreferredSize(child, axis);
    s.flexible = LayoutUtility::FlexibleSize(child, axis);
  } else {
    // A child whose size is not controlled counts with its current size as both minimum and
    // preferred, so lack of space never shrinks its cell.
    s.min = child.Size()[Index(axis)];
    s.preferred = s.min;
  }
  // Raises flexible to at least 1 but keeps larger values: a child with 3 still gets three times
  // the share of one with 1. For an uncontrolled child only the cell grows.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::TotalsAlong(
    const std::vector<RectTransform*>& children, RectAxis axis) const {
  const UiPadding p = Padding();
  const float padding = axis == RectAxis::Horizontal ? p.left + p.right : p.top + p.bottom;
  const bool main = IsMainAxis(axis);
  Totals t;
  for (const RectTransform* child : children) {
    const ChildSizes s = SizesOf(*child, axis);
    if (main) {
      t.min += s.min + spacing_;
      t.preferred += s.preferred + spacing_;
      t.flexible += s.flexible;
    } else {
      t.min = std::max(t.min, s.min);
      t.preferred = std::max(t.preferred, s.preferred);
      t.flexible = std::max(t.flexible, s.flexible);
    }
  }
  // The loop added a gap after every child, one too many: three children of 50 with spacing 10 sum
  // to 180, corrected to 170. An empty group has no gap to take back.
  if (main && !children.empty()) {
    t.min -= spacing_;
    t.preferred -= spacing_;
  }
  t.min += padding;
  t.preferred += padding;
  return t;
}

glm::vec2 HorizontalOrVerticalLayoutGroup::MinSize() const {
  std::vector<RectTransform*>& children = SizeScratch();
  Participants(children);
  return {TotalsAlong(children, RectAxis::Horizontal).min,
          TotalsAlong(children, RectAxis::Vertical).min};
}

glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  std::vector<RectTransform*>& children = SizeScratch();
  Participants(children);
  return {TotalsAlong(children, RectAxis::Horizontal).preferred,
          TotalsAlong(children, RectAxis::Vertical).preferred};
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout(RectTransform& self,
                                                  const std::vector<RectTransform*>& children) {
  const UiPadding p = Padding();
  // Horizontal goes first, so the widths are set before the vertical sizes are read.
  for (const RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical}) {
    const int i = Index(axis);
    const bool horizontal = axis == RectAxis::Horizontal;
    const bool control = horizontal ? controlWidth_ : controlHeight_;
    const float alignment =
        horizontal ? AnchorFractionX(ChildAlignment()) : AnchorFractionFromTop(ChildAlignment());
    const float size = self.Size()[i];
    if (!IsMainAxis(axis)) {
      const float inner = size - (horizontal ? p.left + p.right : p.top + p.bottom);
      for (RectTransform* child : children) {
        const ChildSizes s = SizesOf(*child, axis);
        // With size 220, inner 200, minimum 50 and preferred 120, a flexible child gets 200 and
        // any other 120. If inner is only 30, both get 50 and overflow. The inner std::max keeps
        // the upper bound from falling below the lower one, which std::clamp requires.
        const float required =
            std::clamp(inner, s.min, std::max(s.min, s.flexible > 0.0f ? size : s.preferred));
        const float start = StartOffset(self, axis, required);
        if (control) {
          SetChildAlongAxis(*child, axis, start, required);
        } else {
          // The child keeps its size and is aligned inside its cell: 80 wide in a cell of 200 at
          // alignment 0.5 moves by 60.
          const float offsetInCell = (required - child->Size()[i]) * alignment;
          SetChildAlongAxis(*child, axis, start + offsetInCell);
        }
      }
      continue;
    }
    const Totals totals = TotalsAlong(children, axis);
    float pos = horizontal ? p.left : p.top;
    float perFlexible = 0.0f;
    const float surplus = size - totals.preferred;
    if (surplus > 0.0f) {
      // With nothing flexible to take the surplus, the whole row is shifted by the alignment
      // instead. The padding is taken off because StartOffset is given the content size alone.
      if (totals.flexible == 0.0f) {
        const float padding = horizontal ? p.left + p.right : p.top + p.bottom;
        pos = StartOffset(self, axis, totals.preferred - padding);
      } else {
        // With size 400, preferred total 250 and flexible sizes 1 and 2, each unit is worth 50, so
        // the children grow by 50 and 100.
        perFlexible = surplus / totals.flexible;
      }
    }
    float minToPreferred = 0.0f;
    // Avoids dividing by zero when the totals are equal. A minimum of 100, preferred 300 and size
    // 200 give 0.5, so each child stops halfway between its two sizes. Below the minimum total the
    // clamp gives 0, and children overflow at their minimum sizes.
    if (totals.min != totals.preferred) {
      minToPreferred =
          std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    }
    for (RectTransform* child : children) {
      const ChildSizes s = SizesOf(*child, axis);
      const float childSize =
          s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
      if (control) {
        SetChildAlongAxis(*child, axis, pos, childSize);
      } else {
        const float offsetInCell = (childSize - child->Size()[i]) * alignment;
        SetChildAlongAxis(*child, axis, pos + offsetInCell);
      }
      // Advances by the cell, not by the child's own size, so uncontrolled children keep their
      // shares of the row.
      pos += childSize + spacing_;
    }
  }
}

}  // namespace Engine
