#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

glm::quat QuatFromEuler(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 EulerFromQuat(glm::quat q) {
  // Rotation matrix of qy * qx * qz; row 1, column 2 holds -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  auto wrap = [](float radians) {
    float d = glm::degrees(radians);
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9999f) d = 0.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

// A clean transform has clean ancestors (its world pose was computed from theirs), so a dirty
// one has a dirty subtree and marking it again has nothing to do: moving a parent with a large
// subtree several times a frame walks the subtree once.
void Transform::MarkDirty() noexcept {
  if (dirty_) return;
  dirty_ = true;
  for (Transform* child : children_)
    child->MarkDirty();
}

void Transform::MarkChainChanged() noexcept {
  ++chainVersion_;
  for (Transform* child : children_)
    child->MarkChainChanged();
}

namespace {

// The rotation and scale columns of translate(p) * mat4_cast(q) * scale(s), built directly: the
// products by the identity's ones and zeros that glm would compute leave the same values.
glm::mat3 LocalBasis(glm::quat q, glm::vec3 s) {
  const glm::mat3 r = glm::mat3_cast(q);
  return {r[0] * s.x, r[1] * s.y, r[2] * s.z};
}

glm::mat4 LocalPose(glm::vec3 p, const glm::mat3& basis) {
  glm::mat4 m(1.0f);
  m[0] = glm::vec4(basis[0], 0.0f);
  m[1] = glm::vec4(basis[1], 0.0f);
  m[2] = glm::vec4(basis[2], 0.0f);
  m[3] = glm::vec4(p, 1.0f);
  return m;
}

// parent * local for poses, whose bottom row is 0 0 0 1: glm's sums in glm's order, without the
// terms that multiply by that row's zeros.
glm::mat4 ComposePoses(const glm::mat4& parent, const glm::mat4& local) {
  glm::mat4 m;
  for (int j = 0; j < 3; ++j)
    m[j] = parent[0] * local[j][0] + parent[1] * local[j][1] + parent[2] * local[j][2];
  m[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
  return m;
}

}  // namespace

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (basisDirty_) {
    localBasis_ = LocalBasis(localRotation_, localScale_);
    basisDirty_ = false;
  }
  const glm::mat4 local = LocalPose(localPosition_, localBasis_);
  world_ = parent_ ? ComposePoses(parent_->LocalToWorld(), local) : local;
  // The world rotation waits until it is asked for (most moving things never are); until then
  // neither this pose nor an ancestor's can change without making this transform dirty again.
  rotationDirty_ = true;
  dirty_ = false;
  ++version_;
}

namespace {

// The same bits: setting a value to itself leaves the pose as it is (a -0 for a 0 would not).
// (memcpy, not std::bit_cast: the browser build's standard library has no bit_cast yet.)
bool Same(float a, float b) noexcept {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
bool Same(glm::vec3 a, glm::vec3 b) noexcept {
  return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
bool Same(glm::quat a, glm::quat b) noexcept {
  return Same(a.w, b.w) && Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}

}  // namespace

// A transform set to the pose it has (a still hand, every frame) leaves its subtree clean.
void Transform::SetLocalPosition(glm::vec3 p) {
  if (Same(p, localPosition_)) return;
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(glm::quat q) {
  const glm::quat normalized = glm::normalize(q);
  if (Same(normalized, localRotation_)) return;
  localRotation_ = normalized;
  basisDirty_ = true;
  MarkDirty();
}
void Transform::SetLocalScale(glm::vec3 s) {
  if (Same(s, localScale_)) return;
  localScale_ = s;
  basisDirty_ = true;
  MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
  UpdateWorld();
  return world_;
}

glm::vec3 Transform::Position() const {
  return glm::vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(glm::vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
  UpdateWorld();
  if (rotationDirty_) {
    worldRotation_ = parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

void Transform::SetRotation(glm::quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Transform::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::DetachFromParent() noexcept {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
  } else {
    GetGameObject().GetWorld().RemoveRoot(*this);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ && parent != nullptr) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) {
    Log::Warning("SetParent: '{}' cannot become a child of its own descendant '{}'", Name(),
                 parent->Name());
    return;
  }
  if (!parent && !parent_) return;
  const glm::vec3 worldPos = Position();
  const glm::quat worldRot = Rotation();
  const glm::vec3 worldScale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    GetGameObject().GetWorld().AddRoot(*this);
  }
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
      const glm::vec3 ps = parent_->LossyScale();
      auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
      localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                     safeDiv(worldScale.z, ps.z)};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
    basisDirty_ = true;
  }
  MarkDirty();
  MarkChainChanged();
  GetGameObject().OnParentChanged();
}

Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : children_) {
    if (child->Name() == childName) return child;
  }
  return nullptr;
}

int Transform::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : GetGameObject().GetWorld().Roots();
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : GetGameObject().GetWorld().MutableRoots();
  auto it = std::find(list.begin(), list.end(), this);
  list.erase(it);
  const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + clamped, this);
}

bool Transform::IsChildOf(const Transform& ancestor) const noexcept {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() noexcept {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

}  // namespace Engine
