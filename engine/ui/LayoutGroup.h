#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class RectTransform;

/// Base of the groups that place their children: the children that take part (active themselves,
/// not ignoring layout, RectTransforms) in sibling order. A group lays out when enabled, when one
/// of its settings changes, after every frame's updates (LateUpdate, only writing what changed)
/// and on LayoutNow; children become anchored at the group's top left. A ContentSizeFitter on the
/// same object is applied first.
class LayoutGroup : public Component {
 public:
  [[nodiscard]] UiPadding Padding() const noexcept { return padding_; }
  void SetPadding(UiPadding padding);
  /// Where the block of children sits when it is smaller than the group.
  [[nodiscard]] TextAnchor ChildAlignment() const noexcept { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  void OnEnable() override { LayoutNow(); }
  void LateUpdate() override { LayoutNow(); }
  /// Places the children now (also while the group's object is inactive).
  void LayoutNow();

  /// Smallest size of the content with the padding, reference units.
  [[nodiscard]] virtual glm::vec2 MinSize() const = 0;
  /// Size the content would like with the padding, reference units.
  [[nodiscard]] virtual glm::vec2 PreferredSize() const = 0;

 protected:
  LayoutGroup() = default;
  /// Places `children` inside `self`.
  virtual void ApplyLayout(RectTransform& self, const std::vector<RectTransform*>& children) = 0;
  /// Fills `out` with the children that take part, in sibling order.
  void Participants(std::vector<RectTransform*>& out) const;
  /// Scratch list for size queries (MinSize, PreferredSize); layout uses its own.
  std::vector<RectTransform*>& SizeScratch() const { return sizeScratch_; }
  /// Puts `child` `pos` units from the group's left (or top) edge, with `size` along that axis.
  static void SetChildAlongAxis(RectTransform& child, RectAxis axis, float pos, float size);
  /// The same, keeping the child's size.
  static void SetChildAlongAxis(RectTransform& child, RectAxis axis, float pos);
  /// Left (or top) padding plus the share of the surplus that the alignment puts before a block
  /// `requiredWithoutPadding` long.
  [[nodiscard]] float StartOffset(const RectTransform& self, RectAxis axis,
                                  float requiredWithoutPadding) const;

 private:
  UiPadding padding_{};
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> layoutScratch_;
  mutable std::vector<RectTransform*> sizeScratch_;
};

}  // namespace Engine
