#pragma once

#include "engine/ui/LayoutGroup.h"

namespace Engine {

/// Places its children in one row (horizontal) or one column (vertical), in sibling order, with a
/// gap between neighbours. Along the row, a controlled child gets its minimum size when space is
/// short, grows towards its preferred size as space allows, and shares what is left over by its
/// flexible size (force-expand counts every child as flexible 1). Across the row a controlled
/// child fills the inner size when force-expanded, else takes its preferred size, never below
/// its minimum. Sizes come from LayoutUtility (LayoutElement, Text, nested groups).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  /// Gap between neighbours, reference units.
  [[nodiscard]] float Spacing() const noexcept { return spacing_; }
  void SetSpacing(float spacing);
  /// The group sets the children's widths (else it only places them).
  [[nodiscard]] bool ChildControlWidth() const noexcept { return controlWidth_; }
  void SetChildControlWidth(bool control);
  [[nodiscard]] bool ChildControlHeight() const noexcept { return controlHeight_; }
  void SetChildControlHeight(bool control);
  [[nodiscard]] bool ChildForceExpandWidth() const noexcept { return expandWidth_; }
  void SetChildForceExpandWidth(bool expand);
  [[nodiscard]] bool ChildForceExpandHeight() const noexcept { return expandHeight_; }
  void SetChildForceExpandHeight(bool expand);

  [[nodiscard]] glm::vec2 MinSize() const override;
  [[nodiscard]] glm::vec2 PreferredSize() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void ApplyLayout(RectTransform& self, const std::vector<RectTransform*>& children) override;

 private:
  struct Totals {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
  };
  struct ChildSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
  };
  [[nodiscard]] ChildSizes SizesOf(const RectTransform& child, RectAxis axis) const;
  [[nodiscard]] Totals TotalsAlong(const std::vector<RectTransform*>& children,
                                   RectAxis axis) const;
  [[nodiscard]] bool IsMainAxis(RectAxis axis) const noexcept {
    return vertical_ == (axis == RectAxis::Vertical);
  }

  float spacing_ = 0.0f;
  bool vertical_;
  bool controlWidth_ = true;
  bool controlHeight_ = true;
  bool expandWidth_ = true;
  bool expandHeight_ = true;
};

}  // namespace Engine
