#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class BoxCollider;
class GameObject;
class MovingBody;
class Transform;

/// Finds trigger contacts between the registered box colliders after each physics step and tells
/// the objects that carry them. A pair can meet only when at least one collider moves (carries a
/// MovingBody on its object or an ancestor), the two sit on different objects and at least one is
/// a trigger. OnTriggerEnter is heard once when a pair begins to overlap; OnTriggerExit when it
/// stops overlapping while both stay registered. A collider that is disabled (or whose object is
/// hidden) drops its pairs without an exit, so enabling it again while it overlaps is a new
/// contact. Owned by the World.
class TriggerSystem {
 public:
  TriggerSystem() = default;
  ~TriggerSystem();
  TriggerSystem(const TriggerSystem&) = delete;
  TriggerSystem& operator=(const TriggerSystem&) = delete;

  /// Called by the World after each physics step's FixedUpdate calls: finds the contacts of the
  /// poses as they are now, then delivers every enter (in pair order), then every exit. What a
  /// handler changes (poses, colliders, objects) takes effect at the next step.
  void Step();

  /// Colliders taking part in detection (enabled, on active objects).
  [[nodiscard]] std::size_t ColliderCount() const noexcept { return sweep_.size(); }
  /// Pairs overlapping as of the last step, minus those whose collider left since.
  [[nodiscard]] std::size_t ContactCount() const noexcept { return contacts_.size(); }
  /// The two colliders overlapped at the last step and both are still registered.
  [[nodiscard]] bool InContact(const BoxCollider& a, const BoxCollider& b) const noexcept;

 private:
  friend class BoxCollider;
  friend class MovingBody;

  enum EntryFlags : std::uint8_t {
    MOVING = 1u << 0,
    TRIGGER = 1u << 1,
    /// The box is square to the world axes, so its bounds are exact.
    ALIGNED = 1u << 2,
  };

  /// One registered collider; slots are reused through `freeSlots_`.
  struct Proxy {
    BoxCollider* collider = nullptr;
    const Transform* transform = nullptr;
    /// Hash of the ancestor chain when the moving flag was last looked up.
    std::uint64_t chain = 0;
    /// Transform::Version() the bounds were computed at.
    std::uint32_t version = 0;
    bool shapeDirty = true;
    bool movingDirty = true;
  };
  /// World bounds of one collider in the sweep order (ascending minZ).
  struct SweepEntry {
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    const GameObject* owner = nullptr;
    std::uint32_t slot = 0;
    std::uint8_t flags = 0;
  };
  /// An overlapping pair; `a` has the lower id.
  struct Pair {
    std::uint64_t key = 0;
    BoxCollider* a = nullptr;
    BoxCollider* b = nullptr;
  };
  struct Event {
    Ref<BoxCollider> a;
    Ref<BoxCollider> b;
  };
  using Handler = void (Component::*)(BoxCollider&);

  void Register(BoxCollider& collider);
  void Unregister(BoxCollider& collider);
  void MarkShapeChanged(const BoxCollider& collider);
  /// A MovingBody on `root`'s object was enabled or disabled: the colliders below look again.
  void MarkMovingChanged(const Transform& root);

  void RefreshBounds();
  void SortSweep() noexcept;
  void FindOverlaps();
  void GatherEvents();
  void Deliver(const std::vector<Event>& events, Handler handler);
  static void Notify(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other, Handler handler);

  std::vector<Proxy> proxies_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<SweepEntry> sweep_;
  /// Pairs of the last step, sorted by key.
  std::vector<Pair> contacts_;
  /// Pairs found by the running step; swapped with `contacts_`.
  std::vector<Pair> found_;
  std::vector<Event> enters_;
  std::vector<Event> exits_;
  std::uint32_t nextId_ = 0;
};

}  // namespace Engine
