#include "engine/physics/TriggerSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"

namespace Engine {
namespace {

std::uint64_t PairKey(std::uint32_t low, std::uint32_t high) noexcept {
  return (static_cast<std::uint64_t>(low) << 32) | high;
}

// The moving flag depends on the ancestors; a reparent anywhere above bumps the transform's
// version, and this hash then tells whether the chain really changed.
std::uint64_t ChainHash(const Transform& transform) noexcept {
  std::uint64_t hash = 0x9e3779b97f4a7c15ull;
  for (const Transform* t = transform.Parent(); t; t = t->Parent()) {
    hash ^= reinterpret_cast<std::uintptr_t>(t);
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
  }
  return hash;
}

// A handler may have disabled, hidden or destroyed either side; destroyed objects stay active
// until the end of the frame, so their marks are checked up the chain.
bool TakesPart(const BoxCollider* collider) noexcept {
  if (!collider || !collider->IsRegistered() || !collider->IsActiveAndEnabled()) return false;
  for (const Transform* t = &collider->GetTransform(); t; t = t->Parent()) {
    if (t->GetGameObject().IsDestroyed()) return false;
  }
  return true;
}

// Each pose column along one world axis (up to rounding): the box is then a sum of three
// axis-aligned edges, which is its own bounds to within a millionth of its size, well inside the
// exact test's slack. Turns by right angles count too.
bool IsSquare(glm::vec3 column) noexcept {
  constexpr float TOLERANCE = 1e-6f;
  const glm::vec3 a = glm::abs(column);
  const float longest = std::max(a.x, std::max(a.y, a.z));
  return a.x + a.y + a.z - longest <= TOLERANCE * longest;
}

}  // namespace

TriggerSystem::~TriggerSystem() {
  for (Proxy& proxy : proxies_) {
    if (proxy.collider) proxy.collider->system_ = nullptr;
  }
}

bool TriggerSystem::InContact(const BoxCollider& a, const BoxCollider& b) const noexcept {
  if (a.system_ != this || b.system_ != this || a.id_ == b.id_) return false;
  const std::uint64_t key = PairKey(std::min(a.id_, b.id_), std::max(a.id_, b.id_));
  return std::binary_search(contacts_.begin(), contacts_.end(), Pair{key},
                            [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void TriggerSystem::Register(BoxCollider& collider) {
  if (collider.system_ == this) return;
  if (collider.id_ == 0) collider.id_ = ++nextId_;
  std::uint32_t slot = 0;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(proxies_.size());
    proxies_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  proxies_[slot] = Proxy{};
  proxies_[slot].collider = &collider;
  proxies_[slot].transform = &collider.GetTransform();
  collider.system_ = this;
  collider.slot_ = slot;
  SweepEntry entry;
  entry.owner = &collider.GetGameObject();
  entry.slot = slot;
  // Its bounds are computed at the next step, which also sorts it into place.
  sweep_.push_back(entry);
}

void TriggerSystem::Unregister(BoxCollider& collider) {
  if (collider.system_ != this) return;
  const std::uint32_t slot = collider.slot_;
  const auto entry = std::find_if(sweep_.begin(), sweep_.end(),
                                  [slot](const SweepEntry& e) { return e.slot == slot; });
  if (entry != sweep_.end()) sweep_.erase(entry);
  const BoxCollider* gone = &collider;
  std::erase_if(contacts_, [gone](const Pair& p) { return p.a == gone || p.b == gone; });
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
  collider.system_ = nullptr;
}

void TriggerSystem::MarkShapeChanged(const BoxCollider& collider) {
  if (collider.system_ == this) proxies_[collider.slot_].shapeDirty = true;
}

void TriggerSystem::MarkMovingChanged(const Transform& root) {
  for (const auto& component : root.GetGameObject().Components()) {
    const auto* collider = dynamic_cast<const BoxCollider*>(component.get());
    if (collider && collider->system_ == this) proxies_[collider->slot_].movingDirty = true;
  }
  for (const Transform* child : root.Children())
    MarkMovingChanged(*child);
}

void TriggerSystem::Step() {
  RefreshBounds();
  SortSweep();
  FindOverlaps();
  GatherEvents();
  // Handlers run only from here on; the lists they could change are no longer walked.
  Deliver(enters_, &Component::OnTriggerEnter);
  Deliver(exits_, &Component::OnTriggerExit);
  enters_.clear();
  exits_.clear();
}

void TriggerSystem::RefreshBounds() {
  for (SweepEntry& entry : sweep_) {
    Proxy& proxy = proxies_[entry.slot];
    const BoxCollider& collider = *proxy.collider;
    const Transform& transform = *proxy.transform;
    const std::uint32_t version = transform.Version();
    const bool posed = version != proxy.version;
    if (posed || proxy.movingDirty) {
      const std::uint64_t chain = ChainHash(transform);
      if (proxy.movingDirty || chain != proxy.chain) {
        proxy.chain = chain;
        proxy.movingDirty = false;
        const bool moving = MovingBody::Carries(transform);
        entry.flags =
            static_cast<std::uint8_t>(moving ? (entry.flags | MOVING) : (entry.flags & ~MOVING));
      }
    }
    // Static colliders keep their bounds until their pose or shape changes.
    if (posed || proxy.shapeDirty) {
      proxy.version = version;
      proxy.shapeDirty = false;
      const glm::mat4& pose = transform.LocalToWorld();
      const glm::vec3 x(pose[0]);
      const glm::vec3 y(pose[1]);
      const glm::vec3 z(pose[2]);
      const glm::vec3 half = glm::abs(collider.Size()) * 0.5f;
      const glm::vec3 c = collider.Center();
      const glm::vec3 centre = glm::vec3(pose[3]) + x * c.x + y * c.y + z * c.z;
      const glm::vec3 extent = glm::abs(x) * half.x + glm::abs(y) * half.y + glm::abs(z) * half.z;
      entry.minX = centre.x - extent.x;
      entry.maxX = centre.x + extent.x;
      entry.minY = centre.y - extent.y;
      entry.maxY = centre.y + extent.y;
      entry.minZ = centre.z - extent.z;
      entry.maxZ = centre.z + extent.z;
      std::uint8_t flags = entry.flags & MOVING;
      if (collider.IsTrigger()) flags |= TRIGGER;
      if (IsSquare(x) && IsSquare(y) && IsSquare(z)) flags |= ALIGNED;
      entry.flags = flags;
    }
  }
}

void TriggerSystem::SortSweep() noexcept {
  // Insertion sort: between two steps things move little along the track, so the order is
  // nearly sorted and this is close to one pass.
  for (std::size_t i = 1; i < sweep_.size(); ++i) {
    if (!(sweep_[i].minZ < sweep_[i - 1].minZ)) continue;
    const SweepEntry moved = sweep_[i];
    std::size_t j = i;
    while (j > 0 && moved.minZ < sweep_[j - 1].minZ) {
      sweep_[j] = sweep_[j - 1];
      --j;
    }
    sweep_[j] = moved;
  }
}

void TriggerSystem::FindOverlaps() {
  found_.clear();
  const std::size_t count = sweep_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SweepEntry& a = sweep_[i];
    for (std::size_t j = i + 1; j < count; ++j) {
      const SweepEntry& b = sweep_[j];
      if (b.minZ > a.maxZ) break;
      if (((a.flags | b.flags) & (MOVING | TRIGGER)) != (MOVING | TRIGGER)) continue;
      if (a.owner == b.owner) continue;
      if (b.minX > a.maxX || a.minX > b.maxX || b.minY > a.maxY || a.minY > b.maxY) continue;
      BoxCollider* first = proxies_[a.slot].collider;
      BoxCollider* second = proxies_[b.slot].collider;
      // Two boxes square to the world axes are their own bounds; others need the exact test.
      if ((a.flags & b.flags & ALIGNED) == 0 && !first->WorldBox().Overlaps(second->WorldBox())) {
        continue;
      }
      if (second->id_ < first->id_) std::swap(first, second);
      found_.push_back(Pair{PairKey(first->id_, second->id_), first, second});
    }
  }
  std::sort(found_.begin(), found_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void TriggerSystem::GatherEvents() {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < found_.size() || j < contacts_.size()) {
    if (j == contacts_.size() || (i < found_.size() && found_[i].key < contacts_[j].key)) {
      enters_.push_back(Event{found_[i].a, found_[i].b});
      ++i;
    } else if (i == found_.size() || contacts_[j].key < found_[i].key) {
      exits_.push_back(Event{contacts_[j].a, contacts_[j].b});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  contacts_.swap(found_);
}

void TriggerSystem::Deliver(const std::vector<Event>& events, Handler handler) {
  // Handlers may register or unregister colliders; that touches the proxy, sweep and contact
  // lists, never these event lists, and nothing here holds an iterator across a call.
  for (std::size_t i = 0; i < events.size(); ++i) {
    Notify(events[i].a, events[i].b, handler);
    Notify(events[i].b, events[i].a, handler);
  }
}

void TriggerSystem::Notify(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other,
                           Handler handler) {
  const BoxCollider* own = self.Get();
  if (!TakesPart(own) || !TakesPart(other.Get())) return;
  const GameObject& object = own->GetGameObject();
  const Transform* transform = &object.GetTransform();
  const std::size_t count = object.Components().size();
  // Components added by a handler hear from the next contact on.
  for (std::size_t i = 0; i < count && i < object.Components().size(); ++i) {
    Component& component = *object.Components()[i];
    if (&component == transform || !component.IsActiveAndEnabled()) continue;
    BoxCollider* target = other.Get();
    if (!TakesPart(self.Get()) || !TakesPart(target)) return;
    (component.*handler)(*target);
  }
}

}  // namespace Engine
