#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

class TriggerSystem;

/// World-space axis-aligned bounds.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

/// A box in world space: the pose's basis columns (scale included) and the half size along each.
/// Half-axis i is `axes[i] * halfSize[i]`; a zero size keeps its direction (a flat trigger).
struct OrientedBox {
  glm::vec3 centre{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 halfSize{0.5f};

  [[nodiscard]] Aabb Bounds() const noexcept;
  /// Exact separating-axis test (15 axes); touching counts as overlapping.
  [[nodiscard]] bool Overlaps(const OrientedBox& other) const noexcept;
};

/// A box-shaped trigger on an object: centre and size in the object's local space. It takes part
/// in contact detection while it is enabled and its object is active (registered in OnEnable,
/// unregistered in OnDisable). Contacts are heard by every enabled component of its object
/// through OnTriggerEnter / OnTriggerExit. A collision layer and mask filter the pairs: two
/// colliders meet only when each one's mask holds the other's layer (by default every collider
/// is on layer 0 and meets every layer). The engine does not sweep: a collider that moves
/// further in one physics step (0.02 s) than its own length plus the target's can pass through
/// it, so fast objects need colliders sized for their speed.
class BoxCollider : public Component {
 public:
  ~BoxCollider() override;

  /// Centre of the box in local units of the object.
  [[nodiscard]] glm::vec3 Center() const noexcept { return center_; }
  void SetCenter(glm::vec3 center);
  /// Full size of the box in local units of the object.
  [[nodiscard]] glm::vec3 Size() const noexcept { return size_; }
  void SetSize(glm::vec3 size);
  /// Every collider of the game is a trigger; a pair of two non-triggers never reports contacts.
  [[nodiscard]] bool IsTrigger() const noexcept { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  /// Collision layers are numbered 0 to LAYERS - 1.
  static constexpr int LAYERS = 32;
  [[nodiscard]] int CollisionLayer() const noexcept { return layer_; }
  /// Puts the collider on `layer` (0 to 31; anything else is refused with a warning). Contacts
  /// that the new layer no longer allows end with an exit at the next step.
  void SetCollisionLayer(int layer);
  /// Bit i set: the collider can meet colliders on layer i.
  [[nodiscard]] std::uint32_t CollisionMask() const noexcept { return mask_; }
  void SetCollisionMask(std::uint32_t mask);
  /// Whether the layer filter lets the two meet (each one's mask holds the other's layer).
  [[nodiscard]] bool CanMeet(const BoxCollider& other) const noexcept {
    return ((mask_ >> other.layer_) & 1u) != 0 && ((other.mask_ >> layer_) & 1u) != 0;
  }

  /// The box in world space, from the object's current pose.
  [[nodiscard]] OrientedBox WorldBox() const;
  /// Axis-aligned bounds of WorldBox().
  [[nodiscard]] Aabb WorldBounds() const { return WorldBox().Bounds(); }
  /// Exact test of the two boxes as they are now, whether or not either takes part in detection.
  [[nodiscard]] bool Overlaps(const BoxCollider& other) const;
  /// Its object or an ancestor carries an enabled MovingBody (walks the parents now).
  [[nodiscard]] bool IsMoving() const;
  /// Taking part in contact detection (enabled, on an active object).
  [[nodiscard]] bool IsRegistered() const noexcept { return system_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class TriggerSystem;

  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  bool isTrigger_ = true;
  std::uint8_t layer_ = 0;
  std::uint32_t mask_ = ~0u;
  TriggerSystem* system_ = nullptr;
  /// Slot in the system's proxy table while registered.
  std::uint32_t slot_ = 0;
  /// Stable id for pair keys, given by the system at the first registration (0: none yet).
  std::uint32_t id_ = 0;
};

}  // namespace Engine
