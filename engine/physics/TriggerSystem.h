#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class BoxCollider;
class GameObject;
class MovingBody;
class Transform;

/// Finds trigger contacts between the registered box colliders after each physics step and tells
/// the objects that carry them. A pair can meet only when at least one collider moves (carries a
/// MovingBody on its object or an ancestor), the two sit on different objects, at least one is
/// a trigger and their layers and masks let them (BoxCollider::CanMeet). OnTriggerEnter is heard
/// once when a pair begins to overlap; OnTriggerExit when it stops overlapping while both stay
/// registered. A collider that is disabled (or whose object is hidden) drops its pairs without an
/// exit, so enabling it again while it overlaps is a new contact. Owned by the World.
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
  [[nodiscard]] std::size_t ColliderCount() const noexcept {
    return proxies_.size() - freeSlots_.size();
  }
  /// Pairs overlapping as of the last step, minus those whose collider left since (walks them).
  [[nodiscard]] std::size_t ContactCount() const noexcept;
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
  static constexpr std::size_t LAYERS = 32;

  /// One registered collider; slots are reused through `freeSlots_`.
  struct Proxy {
    BoxCollider* collider = nullptr;
    const Transform* transform = nullptr;
    /// Transform::ChainVersion() when the moving flag was last looked up.
    std::uint32_t chain = 0;
    /// Transform::Version() the bounds were computed at.
    std::uint32_t version = 0;
    /// This registration, unique for the system's life (0: the slot is free). Pairs and sweep
    /// entries that carry another value belong to a collider that has left.
    std::uint32_t serial = 0;
    /// The live sweep entry carries this value; an entry with another one is dropped.
    std::uint32_t entry = 0;
    /// The pose's basis columns and the box's world extent computed from them.
    glm::mat3 basis{0.0f};
    glm::vec3 extent{0.0f};
    bool shapeDirty = true;
    bool movingDirty = true;
  };
  /// World bounds of one collider in the sweep order of its layer (ascending minZ).
  struct SweepEntry {
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    const GameObject* owner = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t entry = 0;
    std::uint32_t mask = ~0u;
    std::uint8_t layer = 0;
    std::uint8_t flags = 0;
  };
  /// The colliders of one collision layer and the union of their masks.
  struct Layer {
    std::vector<SweepEntry> entries;
    /// The entries before this index were sorted at the last step; the rest are new.
    std::size_t settled = 0;
    std::uint32_t meets = 0;
  };
  /// An overlapping pair; `a` has the lower id.
  struct Pair {
    std::uint64_t key = 0;
    BoxCollider* a = nullptr;
    BoxCollider* b = nullptr;
    std::uint32_t slotA = 0;
    std::uint32_t slotB = 0;
    std::uint32_t serialA = 0;
    std::uint32_t serialB = 0;
  };
  struct Event {
    Ref<BoxCollider> a;
    Ref<BoxCollider> b;
  };
  using Handler = void (Component::*)(BoxCollider&);

  void Register(BoxCollider& collider);
  /// Constant time: the collider's sweep entry and pairs are dropped when next walked.
  void Unregister(BoxCollider& collider);
  void MarkShapeChanged(const BoxCollider& collider);
  /// The collider's layer changed: its entry moves to the new layer's sweep, its pairs stay.
  void MoveToLayer(const BoxCollider& collider);
  /// A MovingBody on `root`'s object was enabled or disabled: the colliders below look again.
  void MarkMovingChanged(const Transform& root);

  [[nodiscard]] bool Live(const Pair& pair) const noexcept {
    return proxies_[pair.slotA].serial == pair.serialA &&
           proxies_[pair.slotB].serial == pair.serialB;
  }
  void PushEntry(std::uint32_t slot);
  void RefreshBounds();
  void SortSweeps();
  void FindOverlaps();
  void SweepWithin(const std::vector<SweepEntry>& list);
  void SweepAcross(const std::vector<SweepEntry>& first, const std::vector<SweepEntry>& second);
  void TryPair(const SweepEntry& a, const SweepEntry& b);
  void GatherEvents();
  void Deliver(const std::vector<Event>& events, Handler handler, std::uint8_t call);
  static void Notify(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other, Handler handler,
                     std::uint8_t call);

  std::vector<Proxy> proxies_;
  std::vector<std::uint32_t> freeSlots_;
  std::array<Layer, LAYERS> layers_;
  /// Pairs of the last step, sorted by key.
  std::vector<Pair> contacts_;
  /// Pairs found by the running step; swapped with `contacts_`.
  std::vector<Pair> found_;
  /// The new entries of a layer while they are merged into it.
  std::vector<SweepEntry> mergeScratch_;
  std::vector<Event> enters_;
  std::vector<Event> exits_;
  std::uint32_t nextId_ = 0;
  std::uint32_t nextSerial_ = 0;
};

}  // namespace Engine
