#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/TriggerSystem.h"

namespace Engine {
namespace {

// Radii are widened by this share of the boxes' half-axis lengths. On an edge-cross axis of two
// nearly parallel edges the axis is almost null and rounding alone could "separate" boxes that
// touch; the slack then outweighs the axis, which is harmless because the face axes decide.
constexpr float SAT_SLACK = 1e-5f;

glm::vec3 SafeNormalize(glm::vec3 v) noexcept {
  const float lengthSquared = glm::dot(v, v);
  return lengthSquared > 1e-30f ? v * (1.0f / std::sqrt(lengthSquared)) : glm::vec3(0.0f);
}

}  // namespace

Aabb OrientedBox::Bounds() const noexcept {
  const glm::vec3 extent = glm::abs(axes[0]) * std::abs(halfSize.x) +
                           glm::abs(axes[1]) * std::abs(halfSize.y) +
                           glm::abs(axes[2]) * std::abs(halfSize.z);
  return {centre - extent, centre + extent};
}

bool OrientedBox::Overlaps(const OrientedBox& other) const noexcept {
  const OrientedBox& a = *this;
  const OrientedBox& b = other;
  const glm::vec3 d = b.centre - a.centre;
  const glm::vec3 ha[3] = {a.axes[0] * a.halfSize.x, a.axes[1] * a.halfSize.y,
                           a.axes[2] * a.halfSize.z};
  const glm::vec3 hb[3] = {b.axes[0] * b.halfSize.x, b.axes[1] * b.halfSize.y,
                           b.axes[2] * b.halfSize.z};
  float slack = 0.0f;
  for (int i = 0; i < 3; ++i)
    slack += glm::length(ha[i]) + glm::length(hb[i]);
  slack *= SAT_SLACK;

  auto separated = [&](glm::vec3 axis) {
    const float ra = std::abs(glm::dot(ha[0], axis)) + std::abs(glm::dot(ha[1], axis)) +
                     std::abs(glm::dot(ha[2], axis));
    const float rb = std::abs(glm::dot(hb[0], axis)) + std::abs(glm::dot(hb[1], axis)) +
                     std::abs(glm::dot(hb[2], axis));
    return std::abs(glm::dot(d, axis)) > ra + rb + slack;
  };

  // Face normals come from the pose's columns, not from the half-axes, so that a box of zero
  // size along one axis (a flat trigger) still has all three. With shear (a rotated child of a
  // non-uniformly scaled parent) they are the true normals of the slanted box.
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    if (separated(SafeNormalize(glm::cross(a.axes[j], a.axes[k])))) return false;
    if (separated(SafeNormalize(glm::cross(b.axes[j], b.axes[k])))) return false;
  }
  const glm::vec3 edgesA[3] = {SafeNormalize(a.axes[0]), SafeNormalize(a.axes[1]),
                               SafeNormalize(a.axes[2])};
  const glm::vec3 edgesB[3] = {SafeNormalize(b.axes[0]), SafeNormalize(b.axes[1]),
                               SafeNormalize(b.axes[2])};
  for (const glm::vec3& edgeA : edgesA) {
    for (const glm::vec3& edgeB : edgesB) {
      if (separated(glm::cross(edgeA, edgeB))) return false;
    }
  }
  return true;
}

BoxCollider::~BoxCollider() {
  // OnDisable normally unregisters; this keeps the system from holding a freed collider if a
  // collider is ever freed without it.
  if (system_) system_->Unregister(*this);
}

void BoxCollider::SetCenter(glm::vec3 center) {
  center_ = center;
  if (system_) system_->MarkShapeChanged(*this);
}

void BoxCollider::SetSize(glm::vec3 size) {
  size_ = size;
  if (system_) system_->MarkShapeChanged(*this);
}

void BoxCollider::SetIsTrigger(bool isTrigger) {
  isTrigger_ = isTrigger;
  if (system_) system_->MarkShapeChanged(*this);
}

void BoxCollider::SetCollisionLayer(int layer) {
  if (layer < 0 || layer >= LAYERS) {
    Log::Warning("SetCollisionLayer: '{}': layer {} is not 0 to {}; it stays on layer {}", Name(),
                 layer, LAYERS - 1, static_cast<int>(layer_));
    return;
  }
  if (layer == layer_) return;
  layer_ = static_cast<std::uint8_t>(layer);
  if (system_) system_->MoveToLayer(*this);
}

void BoxCollider::SetCollisionMask(std::uint32_t mask) {
  mask_ = mask;
  if (system_) system_->MarkShapeChanged(*this);
}

OrientedBox BoxCollider::WorldBox() const {
  const glm::mat4& pose = GetTransform().LocalToWorld();
  OrientedBox box;
  box.centre = glm::vec3(pose * glm::vec4(center_, 1.0f));
  box.axes = glm::mat3(pose);
  box.halfSize = size_ * 0.5f;
  return box;
}

bool BoxCollider::Overlaps(const BoxCollider& other) const {
  return WorldBox().Overlaps(other.WorldBox());
}

bool BoxCollider::IsMoving() const {
  return MovingBody::Carries(GetTransform());
}

void BoxCollider::OnEnable() {
  GetGameObject().GetWorld().Triggers().Register(*this);
}

void BoxCollider::OnDisable() {
  if (system_) system_->Unregister(*this);
}

}  // namespace Engine
