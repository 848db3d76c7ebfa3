#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace Engine {

/// Euler angles in degrees, applied Z, then X, then Y, as a rotation.
glm::quat QuatFromEuler(glm::vec3 degrees);
/// The Euler angles (degrees, each in [0, 360)) of a rotation, in the Z-X-Y order.
glm::vec3 EulerFromQuat(glm::quat rotation);

/// Position, rotation and scale of a GameObject, relative to its parent. Left-handed: +X right,
/// +Y up, +Z forward. A pose is scale, then rotation, then translation. World values are cached
/// and recomputed when an ancestor changes.
class Transform : public Component {
 public:
  [[nodiscard]] glm::vec3 LocalPosition() const noexcept { return localPosition_; }
  void SetLocalPosition(glm::vec3 p);
  [[nodiscard]] glm::quat LocalRotation() const noexcept { return localRotation_; }
  void SetLocalRotation(glm::quat q);
  [[nodiscard]] glm::vec3 LocalScale() const noexcept { return localScale_; }
  void SetLocalScale(glm::vec3 s);
  [[nodiscard]] glm::vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  [[nodiscard]] glm::vec3 Position() const;
  void SetPosition(glm::vec3 p);
  [[nodiscard]] glm::quat Rotation() const;
  void SetRotation(glm::quat q);
  [[nodiscard]] glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  /// World scale, ignoring the shear that rotated non-uniform parents can cause.
  [[nodiscard]] glm::vec3 LossyScale() const;
  [[nodiscard]] const glm::mat4& LocalToWorld() const;
  [[nodiscard]] glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

  [[nodiscard]] glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  [[nodiscard]] glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  [[nodiscard]] glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  [[nodiscard]] glm::vec3 TransformDirection(glm::vec3 local) const { return Rotation() * local; }
  void Translate(glm::vec3 worldOffset) { SetPosition(Position() + worldOffset); }

  [[nodiscard]] Transform* Parent() const noexcept { return parent_; }
  /// Moves this transform under `parent` (null: to the root), last among its new siblings.
  /// With `worldPositionStays` the world pose is kept and the local values change.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] int ChildCount() const noexcept { return static_cast<int>(children_.size()); }
  [[nodiscard]] Transform& GetChild(int index) const { return *children_.at(index); }
  [[nodiscard]] const std::vector<Transform*>& Children() const noexcept { return children_; }
  /// The first direct child with this name, or null.
  [[nodiscard]] Transform* Find(std::string_view childName) const;
  [[nodiscard]] int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const noexcept;
  [[nodiscard]] Transform& Root() noexcept;

  /// Moves on every time the world pose of this transform is recomputed after a change of its
  /// own pose or of an ancestor's (the pose is brought up to date first).
  [[nodiscard]] std::uint32_t Version() const {
    UpdateWorld();
    return version_;
  }
  /// A UI rectangle (a RectTransform): known without a cast on the layout's hot paths.
  [[nodiscard]] bool IsRect() const noexcept { return isRect_; }

  /// Moves on every time this transform or an ancestor is given another parent.
  [[nodiscard]] std::uint32_t ChainVersion() const noexcept { return chainVersion_; }

 protected:
  /// Set by RectTransform's constructor.
  bool isRect_ = false;

 private:
  friend class GameObject;
  friend class World;

  void MarkDirty() noexcept;
  void MarkChainChanged() noexcept;
  void UpdateWorld() const;
  void DetachFromParent() noexcept;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;

  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  /// Rotation times scale of the local pose, kept while only the position changes.
  mutable glm::mat3 localBasis_{1.0f};
  /// Set: the world pose (and that of every descendant) needs recomputing.
  mutable bool dirty_ = true;
  mutable bool basisDirty_ = true;
  mutable bool rotationDirty_ = true;
  mutable std::uint32_t version_ = 0;
  std::uint32_t chainVersion_ = 0;
};

}  // namespace Engine
