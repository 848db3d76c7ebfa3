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

std::size_t TriggerSystem::ContactCount() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(contacts_.begin(), contacts_.end(), [this](const Pair& p) { return Live(p); }));
}

bool TriggerSystem::InContact(const BoxCollider& a, const BoxCollider& b) const noexcept {
  if (a.system_ != this || b.system_ != this || a.id_ == b.id_) return false;
  const std::uint64_t key = PairKey(std::min(a.id_, b.id_), std::max(a.id_, b.id_));
  const auto at = std::lower_bound(contacts_.begin(), contacts_.end(), key,
                                   [](const Pair& x, std::uint64_t k) { return x.key < k; });
  return at != contacts_.end() && at->key == key && Live(*at);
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
  Proxy& proxy = proxies_[slot];
  proxy = Proxy{};
  proxy.collider = &collider;
  proxy.transform = &collider.GetTransform();
  if (++nextSerial_ == 0) ++nextSerial_;
  proxy.serial = nextSerial_;
  collider.system_ = this;
  collider.slot_ = slot;
  // Its bounds are computed at the next step, which also sorts it into place.
  PushEntry(slot);
}

void TriggerSystem::PushEntry(std::uint32_t slot) {
  Proxy& proxy = proxies_[slot];
  if (++nextSerial_ == 0) ++nextSerial_;
  proxy.entry = nextSerial_;
  proxy.shapeDirty = true;
  const BoxCollider& collider = *proxy.collider;
  SweepEntry entry;
  entry.owner = &collider.GetGameObject();
  entry.slot = slot;
  entry.entry = proxy.entry;
  entry.layer = static_cast<std::uint8_t>(collider.CollisionLayer());
  entry.mask = collider.CollisionMask();
  layers_[entry.layer].entries.push_back(entry);
}

void TriggerSystem::Unregister(BoxCollider& collider) {
  if (collider.system_ != this) return;
  const std::uint32_t slot = collider.slot_;
  proxies_[slot] = Proxy{};
  freeSlots_.push_back(slot);
  collider.system_ = nullptr;
}

void TriggerSystem::MarkShapeChanged(const BoxCollider& collider) {
  if (collider.system_ == this) proxies_[collider.slot_].shapeDirty = true;
}

void TriggerSystem::MoveToLayer(const BoxCollider& collider) {
  if (collider.system_ != this) return;
  const std::uint32_t slot = collider.slot_;
  // The old entry no longer matches the proxy and goes at the next step; the moving flag is
  // looked up again for the new one.
  PushEntry(slot);
  proxies_[slot].movingDirty = true;
}

void TriggerSystem::MarkMovingChanged(const Transform& root) {
  for (const auto& component : root.GetGameObject().Components()) {
    const auto* collider = Detail::ComponentAs<const BoxCollider>(component.get());
    if (collider && collider->system_ == this) proxies_[collider->slot_].movingDirty = true;
  }
  for (const Transform* child : root.Children())
    MarkMovingChanged(*child);
}

void TriggerSystem::Step() {
  RefreshBounds();
  SortSweeps();
  FindOverlaps();
  GatherEvents();
  // Handlers run only from here on; the lists they could change are no longer walked.
  Deliver(enters_, &Component::OnTriggerEnter, CALLS_TRIGGER_ENTER);
  Deliver(exits_, &Component::OnTriggerExit, CALLS_TRIGGER_EXIT);
  enters_.clear();
  exits_.clear();
}

void TriggerSystem::RefreshBounds() {
  for (Layer& layer : layers_) {
    std::vector<SweepEntry>& entries = layer.entries;
    std::uint32_t meets = 0;
    std::size_t kept = 0;
    const std::size_t settled = layer.settled;
    std::size_t settledKept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SweepEntry& entry = entries[i];
      Proxy& proxy = proxies_[entry.slot];
      // Entries of colliders that left (or moved to another layer) go here, in one pass.
      if (proxy.entry != entry.entry) continue;
      if (i < settled) ++settledKept;
      if (kept != i) entries[kept] = entry;
      SweepEntry& live = entries[kept++];
      const BoxCollider& collider = *proxy.collider;
      const Transform& transform = *proxy.transform;
      // The moving flag depends on the ancestors: it is looked up again after a reparent
      // anywhere above, or when a MovingBody below them was enabled or disabled.
      const std::uint32_t chain = transform.ChainVersion();
      if (proxy.movingDirty || chain != proxy.chain) {
        proxy.chain = chain;
        proxy.movingDirty = false;
        const bool moving = MovingBody::Carries(transform);
        live.flags =
            static_cast<std::uint8_t>(moving ? (live.flags | MOVING) : (live.flags & ~MOVING));
      }
      // Static colliders keep their bounds until their pose or shape changes.
      const std::uint32_t version = transform.Version();
      if (version != proxy.version || proxy.shapeDirty) {
        proxy.version = version;
        const glm::mat4& pose = transform.LocalToWorld();
        const glm::vec3 x(pose[0]);
        const glm::vec3 y(pose[1]);
        const glm::vec3 z(pose[2]);
        const glm::vec3 c = collider.Center();
        const glm::vec3 centre = glm::vec3(pose[3]) + x * c.x + y * c.y + z * c.z;
        // A collider that only moved (a bullet in flight) keeps its extent and alignment.
        const glm::mat3 basis(x, y, z);
        const bool turned = proxy.shapeDirty || basis != proxy.basis;
        if (turned) {
          proxy.basis = basis;
          const glm::vec3 half = glm::abs(collider.Size()) * 0.5f;
          proxy.extent = glm::abs(x) * half.x + glm::abs(y) * half.y + glm::abs(z) * half.z;
        }
        proxy.shapeDirty = false;
        const glm::vec3 extent = proxy.extent;
        live.minX = centre.x - extent.x;
        live.maxX = centre.x + extent.x;
        live.minY = centre.y - extent.y;
        live.maxY = centre.y + extent.y;
        live.minZ = centre.z - extent.z;
        live.maxZ = centre.z + extent.z;
        if (turned) {
          live.mask = collider.CollisionMask();
          std::uint8_t flags = live.flags & MOVING;
          if (collider.IsTrigger()) flags |= TRIGGER;
          if (IsSquare(x) && IsSquare(y) && IsSquare(z)) flags |= ALIGNED;
          live.flags = flags;
        }
      }
      meets |= live.mask;
    }
    entries.resize(kept);
    layer.settled = settledKept;
    layer.meets = meets;
  }
}

namespace {

// Insertion sort by minZ; stable, like the merge below.
template <typename Entry>
void InsertionSort(Entry* first, std::size_t count) noexcept {
  for (std::size_t i = 1; i < count; ++i) {
    if (!(first[i].minZ < first[i - 1].minZ)) continue;
    const Entry moved = first[i];
    std::size_t j = i;
    while (j > 0 && moved.minZ < first[j - 1].minZ) {
      first[j] = first[j - 1];
      --j;
    }
    first[j] = moved;
  }
}

}  // namespace

void TriggerSystem::SortSweeps() {
  // Between two steps things move little along the track, so the entries sorted at the last step
  // are nearly in order and an insertion sort is close to one pass. New entries (a bullet leaving
  // the muzzle, behind the bullets already in flight) are sorted apart and merged in from the
  // back, so that each old entry moves once, not once per new entry. Equal keys keep the order of
  // the list (old entries before new ones), as one insertion sort of the whole list would.
  for (Layer& layer : layers_) {
    std::vector<SweepEntry>& sweep = layer.entries;
    const std::size_t settled = std::min(layer.settled, sweep.size());
    layer.settled = sweep.size();
    InsertionSort(sweep.data(), settled);
    if (settled == sweep.size()) continue;
    InsertionSort(sweep.data() + settled, sweep.size() - settled);
    if (settled == 0 || !(sweep[settled].minZ < sweep[settled - 1].minZ)) continue;
    mergeScratch_.assign(sweep.begin() + static_cast<std::ptrdiff_t>(settled), sweep.end());
    std::size_t oldLeft = settled;
    std::size_t newLeft = mergeScratch_.size();
    std::size_t out = sweep.size();
    while (newLeft > 0) {
      if (oldLeft > 0 && mergeScratch_[newLeft - 1].minZ < sweep[oldLeft - 1].minZ) {
        sweep[--out] = sweep[--oldLeft];
      } else {
        sweep[--out] = mergeScratch_[--newLeft];
      }
    }
  }
}

void TriggerSystem::TryPair(const SweepEntry& a, const SweepEntry& b) {
  if (((a.flags | b.flags) & (MOVING | TRIGGER)) != (MOVING | TRIGGER)) return;
  if (((a.mask >> b.layer) & (b.mask >> a.layer) & 1u) == 0) return;
  if (a.owner == b.owner) return;
  if (b.minX > a.maxX || a.minX > b.maxX || b.minY > a.maxY || a.minY > b.maxY) return;
  BoxCollider* first = proxies_[a.slot].collider;
  BoxCollider* second = proxies_[b.slot].collider;
  // Two boxes square to the world axes are their own bounds; others need the exact test.
  if ((a.flags & b.flags & ALIGNED) == 0 && !first->WorldBox().Overlaps(second->WorldBox())) return;
  std::uint32_t slotA = a.slot;
  std::uint32_t slotB = b.slot;
  if (second->id_ < first->id_) {
    std::swap(first, second);
    std::swap(slotA, slotB);
  }
  found_.push_back(Pair{PairKey(first->id_, second->id_), first, second, slotA, slotB,
                        proxies_[slotA].serial, proxies_[slotB].serial});
}

void TriggerSystem::SweepWithin(const std::vector<SweepEntry>& list) {
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SweepEntry& a = list[i];
    for (std::size_t j = i + 1; j < count; ++j) {
      const SweepEntry& b = list[j];
      if (b.minZ > a.maxZ) break;
      TryPair(a, b);
    }
  }
}

void TriggerSystem::SweepAcross(const std::vector<SweepEntry>& first,
                                const std::vector<SweepEntry>& second) {
  // Both lists ascend by minZ: walk them together; whichever entry starts first is paired with
  // the entries of the other list that start before it ends.
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < first.size() && j < second.size()) {
    if (first[i].minZ <= second[j].minZ) {
      const SweepEntry& a = first[i++];
      for (std::size_t k = j; k < second.size() && second[k].minZ <= a.maxZ; ++k)
        TryPair(a, second[k]);
    } else {
      const SweepEntry& b = second[j++];
      for (std::size_t k = i; k < first.size() && first[k].minZ <= b.maxZ; ++k)
        TryPair(first[k], b);
    }
  }
}

void TriggerSystem::FindOverlaps() {
  found_.clear();
  // Layers whose masks never hold each other are not swept against each other at all: a dense
  // band of colliders that ignore one another costs one pass, not one test per neighbour.
  for (std::size_t p = 0; p < LAYERS; ++p) {
    const Layer& a = layers_[p];
    if (a.entries.empty()) continue;
    if ((a.meets >> p) & 1u) SweepWithin(a.entries);
    for (std::size_t q = p + 1; q < LAYERS; ++q) {
      const Layer& b = layers_[q];
      if (b.entries.empty() || ((a.meets >> q) & (b.meets >> p) & 1u) == 0) continue;
      SweepAcross(a.entries, b.entries);
    }
  }
  std::sort(found_.begin(), found_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void TriggerSystem::GatherEvents() {
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    // Pairs of a collider that left since the last step end without an exit.
    while (j < contacts_.size() && !Live(contacts_[j]))
      ++j;
    if (i == found_.size() && j == contacts_.size()) break;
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

void TriggerSystem::Deliver(const std::vector<Event>& events, Handler handler, std::uint8_t call) {
  // Handlers may register or unregister colliders; that touches the proxy, sweep and contact
  // lists, never these event lists, and nothing here holds an iterator across a call.
  for (std::size_t i = 0; i < events.size(); ++i) {
    Notify(events[i].a, events[i].b, handler, call);
    Notify(events[i].b, events[i].a, handler, call);
  }
}

void TriggerSystem::Notify(const Ref<BoxCollider>& self, const Ref<BoxCollider>& other,
                           Handler handler, std::uint8_t call) {
  const BoxCollider* own = self.Get();
  if (!own) return;
  const GameObject& object = own->GetGameObject();
  const auto& components = object.Components();
  // Objects with no component that hears this callback (a fired bullet) cost nothing more.
  const auto hears = [call](const std::unique_ptr<Component>& c) {
    return (c->calls_ & call) != 0;
  };
  if (std::none_of(components.begin(), components.end(), hears)) return;
  if (!TakesPart(own) || !TakesPart(other.Get())) return;
  const std::size_t count = components.size();
  // Components added by a handler hear from the next contact on.
  for (std::size_t i = 0; i < count && i < components.size(); ++i) {
    Component& component = *components[i];
    if ((component.calls_ & call) == 0 || !component.IsActiveAndEnabled()) continue;
    (component.*handler)(*other.Get());
    // The handler may have hidden, disabled or destroyed either side.
    if (!TakesPart(self.Get()) || !TakesPart(other.Get())) return;
  }
}

}  // namespace Engine
