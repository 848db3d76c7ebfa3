/*
 * Resolves anchors, pivot and size delta into a local position and keeps that cached position in
 * step with the Transform. Sync compares the current local position and anchor reference point
 * with the last applied ones: a changed local position is read back into the anchored position,
 * otherwise a changed reference point makes Place write a new local position. Setters that change
 * geometry call Sync before altering a field, so a pending Transform move is interpreted with the
 * old values, and then push the result down to the children. World-space queries sync the
 * ancestors first.
 */
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

int AxisIndex(RectAxis axis) {
  return axis == RectAxis::Horizontal ? 0 : 1;
}

}  // namespace

// The static_cast relies on isRect_, which the RectTransform constructor sets.
RectTransform* RectTransform::ParentRect() const {
  Transform* parent = Parent();
  return parent && parent->IsRect() ? static_cast<RectTransform*>(parent) : nullptr;
}

// Recurses up through the parent rectangles. Without one, the parent size is zero and the size
// delta is the whole size.
glm::vec2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  return SizeIn(parent ? parent->Size() : glm::vec2(0.0f));
}

glm::vec2 RectTransform::SizeIn(glm::vec2 parentSize) const {
  // Anchors 0.25 and 0.75 in a parent 400 wide with a size delta of 20 give 200 + 20 = 220.
  return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
}

UiRect RectTransform::Rect() const {
  return RectOfSize(Size());
}

UiRect RectTransform::RectOfSize(glm::vec2 size) const {
  const glm::vec2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReferencePoint() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return glm::vec2(0.0f);
  return ReferencePointIn(parent->Rect());
}

glm::vec2 RectTransform::ReferencePointIn(const UiRect& parentRect) const {
  // The pivot picks the point within the anchor span. For a parent running from -200 to 200,
  // anchors 0.25 and 0.75 with pivot 0 give -200 + 400 * 0.25 = -100.
  return parentRect.Min() + parentRect.Size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Sync() {
  SyncTo(AnchorReferencePoint());
}

void RectTransform::SyncTo(glm::vec2 ref) {
  const glm::vec3 local = LocalPosition();
  const glm::vec2 localXY{local.x, local.y};
  // Exact comparison works because Place records the same floats it writes. This test comes before
  // the reference test, so when both changed the Transform's move wins and is measured from the
  // new reference.
  if (localXY != appliedLocal_) {
    // Moved through the Transform: the local position is the truth.
    anchoredPosition_ = localXY - ref;
    appliedLocal_ = localXY;
    appliedRef_ = ref;
    return;
  }
  if (ref != appliedRef_) {
    appliedRef_ = ref;
    Place();
  }
}

// Expects appliedRef_ to be current. The z coordinate is kept, and an unchanged position is not
// written again.
void RectTransform::Place() {
  const glm::vec3 local = LocalPosition();
  const glm::vec2 want = appliedRef_ + anchoredPosition_;
  appliedLocal_ = want;
  if (want.x != local.x || want.y != local.y) Transform::SetLocalPosition({want, local.z});
}

void RectTransform::PropagateToChildren() {
  PropagateIn(Rect());
}

void RectTransform::PropagateIn(const UiRect& ownRect) {
  // Top down with the parent's rectangle in hand: asking each child for it would walk up to the
  // root again for every rectangle of the tree.
  for (Transform* child : Children()) {
    // Plain Transforms are skipped with their subtrees; a rectangle directly below one has no
    // ParentRect, so this size cannot affect it.
    if (child->IsRect()) {
      auto* rect = static_cast<RectTransform*>(child);
      rect->SyncTo(rect->ReferencePointIn(ownRect));
      rect->PropagateIn(rect->RectOfSize(rect->SizeIn(ownRect.Size())));
    }
  }
}

void RectTransform::SyncLayout() const {
  // Only brings a cached value up to date; the rectangle's meaning does not change.
  const_cast<RectTransform*>(this)->Sync();
}

void RectTransform::SyncLayoutChain() const {
  // Ancestors go first because LocalToWorld combines their local positions with this one. The
  // climb ends at the first parent that is not a rectangle.
  if (const RectTransform* parent = ParentRect()) parent->SyncLayoutChain();
  SyncLayout();
}

void RectTransform::SyncLayoutTree() {
  Sync();
  PropagateToChildren();
}

glm::vec2 RectTransform::AnchoredPosition() const {
  SyncLayout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  // Refreshes appliedRef_, which Place adds to the new position; a stale one would misplace the
  // rectangle.
  Sync();
  anchoredPosition_ = position;
  Place();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
  SetAnchors(anchor, anchorMax_);
}
void RectTransform::SetAnchorMax(glm::vec2 anchor) {
  SetAnchors(anchorMin_, anchor);
}

void RectTransform::SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
  if (anchorMin == anchorMin_ && anchorMax == anchorMax_) return;
  Sync();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  // The anchored position is kept, so the rectangle moves with its reference point, and its size
  // changes if the anchor span does.
  appliedRef_ = AnchorReferencePoint();
  Place();
  PropagateToChildren();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  if (pivot == pivot_) return;
  Sync();
  // The anchored position is kept, so the rectangle shifts around it: with coinciding anchors and
  // width 100, going from pivot 0.5 to 0 moves it 50 units right.
  pivot_ = pivot;
  appliedRef_ = AnchorReferencePoint();
  Place();
  PropagateToChildren();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  if (sizeDelta == sizeDelta_) return;
  Sync();
  sizeDelta_ = sizeDelta;
  // The own local position does not depend on the size, so only the children need placing.
  PropagateToChildren();
}

void RectTransform::SetSize(glm::vec2 size) {
  const RectTransform* parent = ParentRect();
  const glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
  // Inverse of SizeIn: size 220 over an anchor span of 200 needs a delta of 20.
  SetSizeDelta(size - (anchorMax_ - anchorMin_) * parentSize);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = AxisIndex(axis);
  const RectTransform* parent = ParentRect();
  const float parentSize = parent ? parent->Size()[i] : 0.0f;
  glm::vec2 delta = sizeDelta_;
  delta[i] = size - (anchorMax_[i] - anchorMin_[i]) * parentSize;
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  const int i = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  glm::vec2 min = anchorMin_;
  glm::vec2 max = anchorMax_;
  min[i] = anchor;
  max[i] = anchor;
  // Anchors must coincide on this axis first, so that the size delta set below is the full length.
  // The other axis keeps its values throughout.
  SetAnchors(min, max);
  glm::vec2 delta = sizeDelta_;
  delta[i] = size;
  SetSizeDelta(delta);
  glm::vec2 position = AnchoredPosition();
  // From the top, inset 10, size 40 and pivot 0.5 give -10 - 20 = -30; from the left they give 10
  // + 20 = 30.
  position[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  SetAnchoredPosition(position);
}

glm::vec2 RectTransform::OffsetMin() const {
  return AnchoredPosition() - sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
  const glm::vec2 change = offset - OffsetMin();
  // Keeps the upper-right corner fixed. With pivot 0.5 and size 100, moving the offset from -50 to
  // -30 shifts the position by 10 and shrinks the size to 80, so the far corner stays at 10 + 40 =
  // 50.
  const glm::vec2 position = AnchoredPosition() + change * (glm::vec2(1.0f) - pivot_);
  SetSizeDelta(sizeDelta_ - change);
  SetAnchoredPosition(position);
}

glm::vec2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
  const glm::vec2 change = offset - OffsetMax();
  // Mirror case: the lower-left corner stays fixed while the size grows by the change.
  const glm::vec2 position = AnchoredPosition() + change * pivot_;
  SetSizeDelta(sizeDelta_ + change);
  SetAnchoredPosition(position);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
  SyncLayoutChain();
  const UiRect r = Rect();
  const glm::mat4& m = LocalToWorld();
  auto at = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
          at(r.x + r.width, r.y)};
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
  SyncLayoutChain();
  const glm::vec4 world = LocalToWorld() * glm::vec4(local, 0.0f, 1.0f);
  return {world.x, world.y};
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
  // A pending move must be read against the old parent's reference point before the parent
  // changes.
  Sync();
  Transform::SetParent(parent, worldPositionStays);
  const glm::vec3 local = LocalPosition();
  const glm::vec2 ref = AnchorReferencePoint();
  appliedRef_ = ref;
  if (worldPositionStays) {
    anchoredPosition_ = glm::vec2(local.x, local.y) - ref;
    appliedLocal_ = {local.x, local.y};
  } else {
    Place();
  }
  // The size delta is kept, so stretched anchors can give a new size under the new parent, and the
  // children must follow.
  PropagateToChildren();
}

}  // namespace Engine
