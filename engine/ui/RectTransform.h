#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

/// The transform of a UI object: a rectangle placed in its parent's rectangle by two anchors
/// (fractions 0..1 of the parent's size), a pivot (fraction of its own size), the pivot's offset
/// from the anchors (`anchoredPosition`) and the size beyond the anchors' span (`sizeDelta`), all
/// in reference units. Scale and rotation are the Transform's own.
///
/// The Transform's local position always holds the pivot relative to the parent rectangle's pivot,
/// so LocalToWorld works through nested rectangles. Under a root Canvas, world space is screen
/// pixels (origin bottom left, y up). When the parent's size or pivot changes, children keep their
/// anchored positions and their local positions follow at once. A move made through the Transform
/// (SetLocalPosition, SetPosition, a reparent that keeps the world pose) is read back into the
/// anchored position. Reparenting through this class keeps the anchored position when
/// `worldPositionStays` is false, as a template instantiated under a parent expects.
class RectTransform : public Transform {
 public:
  RectTransform() noexcept { isRect_ = true; }
  [[nodiscard]] glm::vec2 AnchorMin() const noexcept { return anchorMin_; }
  void SetAnchorMin(glm::vec2 anchor);
  [[nodiscard]] glm::vec2 AnchorMax() const noexcept { return anchorMax_; }
  void SetAnchorMax(glm::vec2 anchor);
  void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
  /// Fractions of the own size; the point that anchoredPosition places and that scale and
  /// rotation turn about.
  [[nodiscard]] glm::vec2 Pivot() const noexcept { return pivot_; }
  void SetPivot(glm::vec2 pivot);

  /// The pivot's offset from the anchor reference point, in the parent's reference units.
  [[nodiscard]] glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);
  /// Size beyond the span of the anchors (the whole size when the anchors coincide).
  [[nodiscard]] glm::vec2 SizeDelta() const noexcept { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 sizeDelta);

  /// The rectangle in its own local space (origin at the pivot), reference units.
  [[nodiscard]] UiRect Rect() const;
  [[nodiscard]] glm::vec2 Size() const;
  /// Sets sizeDelta so that Size() becomes `size` with the current anchors.
  void SetSize(glm::vec2 size);
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  /// Anchors this rectangle to one parent edge (both anchors of that axis on it), `inset` units
  /// inside the edge, `size` units long on that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
  /// Lower-left corner relative to the lower-left anchor.
  [[nodiscard]] glm::vec2 OffsetMin() const;
  void SetOffsetMin(glm::vec2 offset);
  /// Upper-right corner relative to the upper-right anchor.
  [[nodiscard]] glm::vec2 OffsetMax() const;
  void SetOffsetMax(glm::vec2 offset);

  /// Rotation about the z axis, degrees.
  [[nodiscard]] float LocalRotationZ() const { return LocalEulerAngles().z; }
  void SetLocalRotationZ(float degrees) { SetLocalEulerAngles({0.0f, 0.0f, degrees}); }

  /// Corners in world space (screen pixels under a root Canvas): bottom left, top left, top right,
  /// bottom right.
  [[nodiscard]] std::array<glm::vec3, 4> WorldCorners() const;
  /// A point of the own local space (reference units from the pivot) in screen pixels.
  [[nodiscard]] glm::vec2 LocalToScreen(glm::vec2 local) const;

  /// Hides Transform::SetParent: with `worldPositionStays` false the anchored position, anchors
  /// and size are kept; with true the screen place is kept and the anchored position is derived.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// The parent's RectTransform, or null when the parent is none or a plain Transform.
  [[nodiscard]] RectTransform* ParentRect() const;
  /// Where anchoredPosition (0, 0) puts the pivot, in the parent's local space.
  [[nodiscard]] glm::vec2 AnchorReferencePoint() const;

  /// Brings the local position of this rectangle up to date (its own, not its ancestors').
  /// Every accessor here does it; walkers of the tree call it top down.
  void SyncLayout() const;
  /// SyncLayout from the root down to this rectangle, so LocalToWorld is current.
  void SyncLayoutChain() const;
  /// SyncLayout of this rectangle and every RectTransform below it.
  void SyncLayoutTree();

 private:
  void Sync();
  /// Sync with the anchor reference point already known.
  void SyncTo(glm::vec2 ref);
  void Place();
  void PropagateToChildren();
  /// Syncs every RectTransform below, given this rectangle's own Rect().
  void PropagateIn(const UiRect& ownRect);
  /// Size() and Rect() for a known parent size, and the anchor reference point in a known
  /// parent rectangle.
  [[nodiscard]] glm::vec2 SizeIn(glm::vec2 parentSize) const;
  [[nodiscard]] UiRect RectOfSize(glm::vec2 size) const;
  [[nodiscard]] glm::vec2 ReferencePointIn(const UiRect& parentRect) const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  // The anchor reference point and the local position this rectangle last wrote; a local
  // position that differs was set through the Transform.
  glm::vec2 appliedRef_{0.0f};
  glm::vec2 appliedLocal_{0.0f};
};

}  // namespace Engine
