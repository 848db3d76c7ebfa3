#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// Frame times are floats summed in a double; a tween whose duration is a whole number of
// frames must end on that frame, not one later, whichever way the float sums round.
constexpr double END_TOLERANCE = 1e-6;

// Process-wide, so that an id kept from an earlier World never matches a record of this one.
std::uint32_t g_lastGeneration = 0;

std::uint32_t NextGeneration() noexcept {
  if (++g_lastGeneration == 0) ++g_lastGeneration;
  return g_lastGeneration;
}

// Loop indices are whole numbers >= 0; an integer test is far cheaper than fmod.
bool IsOdd(double loop) noexcept {
  return (static_cast<std::int64_t>(loop) & 1) != 0;
}

// Exact at the ends, so a finished tween sits on its end value to the last bit. Inlined and by
// reference: a vec4 passed by value goes through the stack in halves and stalls every update.
[[gnu::always_inline]] inline float Mix(float a, float b, float e) noexcept {
  if (e == 1.0f) return b;
  if (e == 0.0f) return a;
  return a + (b - a) * e;
}

[[gnu::always_inline]] inline glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b,
                                            float e) noexcept {
  if (e == 1.0f) return b;
  if (e == 0.0f) return a;
  return a + (b - a) * e;
}

[[gnu::always_inline]] inline glm::vec3 Mix3(const glm::vec4& a, const glm::vec4& b,
                                             float e) noexcept {
  return glm::vec3(Mix(a, b, e));
}

// How far into its loop a tween is that has not finished, `t` seconds after its delay, with a
// yoyo's way back reversed. The whole part of t / duration is the loop, the rest the fraction.
[[gnu::always_inline]] inline float FractionWithinLoop(const TweenRecord& r, double t) noexcept {
  const double q = t * r.inverseDuration;
  if (r.loops == 1) return static_cast<float>(q);
  const double loop = static_cast<double>(static_cast<std::int64_t>(q));
  double f = q - loop;
  if (r.loopType == LoopType::Yoyo && IsOdd(loop)) f = 1.0 - f;
  return static_cast<float>(f);
}

glm::quat ShortestSlerp(glm::quat a, glm::quat b, float e) noexcept {
  if (e == 1.0f) return b;
  if (e == 0.0f) return a;
  // q and -q are the same rotation; the one on a's side of the sphere is the short way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(glm::slerp(a, b, e));
}

}  // namespace

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

std::uint32_t TweenManager::Allocate() {
  std::uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (size_ == chunks_.size() * CHUNK_SIZE) {
      chunks_.push_back(std::make_unique<TweenRecord[]>(CHUNK_SIZE));
    }
    slot = size_++;
  }
  TweenRecord& r = At(slot);
  r.generation = NextGeneration();
  r.state = TweenState::Playing;
  ++live_;
  return slot;
}

TweenId TweenManager::Create(TweenKind kind, Object* target, float duration) {
  const std::uint32_t slot = Allocate();
  TweenRecord& r = At(slot);
  r.kind = kind;
  r.duration = std::max(duration, 0.0f);
  r.inverseDuration = r.duration > 0.0f ? 1.0 / r.duration : 0.0;
  if (target) {
    r.target = Ref<Object>(target);
    r.hasTarget = true;
  }
  active_.push_back(slot);
  return {slot, r.generation};
}

TweenRecord* TweenManager::Find(TweenId id) noexcept {
  if (!id.IsValid() || id.slot >= size_) return nullptr;
  TweenRecord& r = At(id.slot);
  if (r.generation != id.generation) return nullptr;
  if (r.state != TweenState::Playing && r.state != TweenState::Completed) return nullptr;
  return &r;
}

bool TweenManager::Alive(std::uint32_t slot, std::uint32_t generation) const noexcept {
  const TweenRecord& r = At(slot);
  return r.generation == generation &&
         (r.state == TweenState::Playing || r.state == TweenState::Completed);
}

void TweenManager::Update(float deltaTime) {
  if (deltaTime > 0.0f) {
    // Tweens created from callbacks during this loop are appended and first move next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t slot = active_[i];
      TweenRecord& r = At(slot);
      if (r.state != TweenState::Playing || r.paused || r.owned) continue;
      r.position += deltaTime;
      if (r.kind == TweenKind::Sequence) {
        DriveSequence(slot, false);
        continue;
      }
      // Most tweens, most frames: under way, no per-step callback, target alive. What Drive
      // would do for them, without its calls and checks.
      const double t = r.position - r.delay;
      if (r.started && !r.hasOnUpdate && t >= 0.0 && r.duration > 0.0f &&
          (r.loops < 0 || t + END_TOLERANCE < static_cast<double>(r.duration) * r.loops) &&
          (!r.hasTarget || r.target)) {
        Apply(r, FractionWithinLoop(r, t));
        continue;
      }
      Drive(slot, false);
    }
  }
  Flush();
}

void TweenManager::Drive(std::uint32_t slot, bool toEnd) {
  TweenRecord& r = At(slot);
  const std::uint32_t generation = r.generation;
  if (r.hasTarget && !r.target) {
    KillSlot(slot);
    return;
  }
  if (!toEnd && r.position < r.delay) return;
  if (!r.started) {
    ReadStart(r);
    r.started = true;
  }
  const double t = r.position - r.delay;
  const double d = r.duration;
  const bool infinite = r.loops < 0;
  const bool finished = toEnd || (!infinite && t + END_TOLERANCE >= d * r.loops);
  float fraction = 1.0f;
  if (finished) {
    // A yoyo with an even number of loops ends where it began.
    if (r.loopType == LoopType::Yoyo && !infinite && r.loops % 2 == 0) fraction = 0.0f;
  } else if (d > 0.0) {
    fraction = FractionWithinLoop(r, t);
  }
  Apply(r, fraction);
  if (r.hasOnUpdate) {
    r.onUpdate();
    if (!Alive(slot, generation)) return;
  }
  if (finished) Finish(slot);
}

void TweenManager::Finish(std::uint32_t slot) {
  TweenRecord& r = At(slot);
  const std::uint32_t generation = r.generation;
  r.state = TweenState::Completed;
  if (r.onComplete) {
    r.onComplete();
    if (!Alive(slot, generation)) return;
  }
  // OnComplete may have restarted it; a sequence keeps its own tweens for its next loop.
  if (r.state == TweenState::Completed && r.autoKill && !r.owned) KillSlot(slot);
}

void TweenManager::DriveSequence(std::uint32_t slot, bool toEnd) {
  TweenRecord& r = At(slot);
  const std::uint32_t generation = r.generation;
  if (r.hasTarget && !r.target) {
    KillSlot(slot);
    return;
  }
  if (!toEnd && r.position < r.delay) return;
  const double t = r.position - r.delay;
  const double d = r.sequenceDuration;
  const bool infinite = r.loops < 0;
  const bool yoyo = r.loopType == LoopType::Yoyo;
  const bool finished = toEnd || (!infinite && t + END_TOLERANCE >= d * r.loops);
  double loop = 0.0;
  double local = 0.0;
  if (finished) {
    loop = infinite ? r.loop : std::max(r.loops - 1, 0);
    local = yoyo && IsOdd(loop) ? 0.0 : d;
  } else if (d > 0.0) {
    loop = static_cast<double>(static_cast<std::int64_t>(t / d));
    local = t - loop * d;
    if (yoyo && IsOdd(loop)) local = d - local;
  }
  if (loop != r.loop) {
    // Play out the rest of the loop that ended, then let every entry run again.
    const bool wasBackward = yoyo && IsOdd(r.loop);
    DriveEntries(slot, r.previousLocal, wasBackward ? 0.0 : d, wasBackward);
    if (!Alive(slot, generation)) return;
    const bool backward = yoyo && IsOdd(loop);
    ReopenChildren(slot, backward);
    r.previousLocal = backward ? d + 1.0 : -1.0;
    r.loop = loop;
  }
  DriveEntries(slot, r.previousLocal, local, yoyo && IsOdd(loop));
  if (!Alive(slot, generation)) return;
  r.previousLocal = local;
  if (r.hasOnUpdate) {
    r.onUpdate();
    if (!Alive(slot, generation)) return;
  }
  if (finished) Finish(slot);
}

void TweenManager::DriveEntries(std::uint32_t slot, double from, double to, bool backward) {
  const std::uint32_t generation = At(slot).generation;
  // Index loops that re-read the size: a callback may append to this very sequence.
  if (!backward) {
    for (std::size_t i = 0; i < At(slot).entries.size(); ++i) {
      const SequenceEntry e = At(slot).entries[i];
      if (!e.tween.IsValid()) continue;
      if (e.duration <= 0.0) {
        if (from < e.start && e.start <= to) DriveChild(e.tween, 0.0, 0.0);
      } else if (to >= e.start && from < e.start + e.duration) {
        DriveChild(e.tween, std::clamp(to - e.start, 0.0, e.duration), e.duration);
      }
      if (!Alive(slot, generation)) return;
    }
    return;
  }
  for (std::size_t i = At(slot).entries.size(); i-- > 0;) {
    const SequenceEntry e = At(slot).entries[i];
    if (!e.tween.IsValid() || e.duration <= 0.0) continue;
    if (to < e.start + e.duration && from > e.start) {
      DriveChild(e.tween, std::clamp(to - e.start, 0.0, e.duration), e.duration);
    }
    if (!Alive(slot, generation)) return;
  }
}

void TweenManager::DriveChild(TweenId child, double position, double entryDuration) {
  TweenRecord* c = Find(child);
  if (!c) return;
  if (c->state == TweenState::Completed) {
    if (position + END_TOLERANCE >= entryDuration) return;
    c->state = TweenState::Playing;
  }
  c->position = position;
  if (c->kind == TweenKind::Sequence) {
    DriveSequence(child.slot, false);
  } else {
    Drive(child.slot, false);
  }
}

void TweenManager::ReopenChildren(std::uint32_t slot, bool backward) {
  for (std::size_t i = 0; i < At(slot).entries.size(); ++i) {
    TweenRecord* c = Find(At(slot).entries[i].tween);
    if (!c) continue;
    if (c->state == TweenState::Completed) c->state = TweenState::Playing;
    if (c->kind == TweenKind::Sequence) {
      c->loop = 0.0;
      c->previousLocal = backward ? c->sequenceDuration + 1.0 : -1.0;
    }
  }
}

void TweenManager::ReadStart(TweenRecord& r) {
  if (r.fromGiven) return;
  Transform* t = r.transform;
  switch (r.kind) {
    case TweenKind::Position:
    case TweenKind::Jump: {
      const glm::vec3 p = t->Position();
      r.from = r.axis == TweenRecord::WHOLE ? glm::vec4(p, 0.0f) : glm::vec4(p[r.axis]);
      break;
    }
    case TweenKind::LocalPosition:
    case TweenKind::LocalJump: {
      const glm::vec3 p = t->LocalPosition();
      r.from = r.axis == TweenRecord::WHOLE ? glm::vec4(p, 0.0f) : glm::vec4(p[r.axis]);
      break;
    }
    case TweenKind::Rotation:
      r.fromRotation = t->Rotation();
      break;
    case TweenKind::LocalRotation:
      r.fromRotation = t->LocalRotation();
      break;
    case TweenKind::Scale:
      r.from = glm::vec4(t->LocalScale(), 0.0f);
      break;
    case TweenKind::Value:
      if (r.getter) r.from = r.getter();
      break;
    case TweenKind::Alpha:
      if (r.getter) r.from = glm::vec4(r.getter().a);
      break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
      break;
  }
}

void TweenManager::Apply(TweenRecord& r, float fraction) {
  const float e = EaseValue(r.ease, fraction);
  Transform* t = r.transform;
  switch (r.kind) {
    case TweenKind::Position:
      if (r.axis == TweenRecord::WHOLE) {
        t->SetPosition(Mix3(r.from, r.to, e));
      } else {
        // Only this axis: a tween on another axis of the same object may run alongside.
        glm::vec3 p = t->Position();
        p[r.axis] = Mix(r.from.x, r.to.x, e);
        t->SetPosition(p);
      }
      break;
    case TweenKind::LocalPosition:
      if (r.axis == TweenRecord::WHOLE) {
        t->SetLocalPosition(Mix3(r.from, r.to, e));
      } else {
        glm::vec3 p = t->LocalPosition();
        p[r.axis] = Mix(r.from.x, r.to.x, e);
        t->SetLocalPosition(p);
      }
      break;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      glm::vec3 p = Mix3(r.from, r.to, e);
      // The arcs follow linear time; at both ends they are exactly zero.
      if (fraction > 0.0f && fraction < 1.0f) {
        const float jumps = static_cast<float>(r.jumps);
        p.y += r.jumpPower * std::abs(std::sin(std::numbers::pi_v<float> * fraction * jumps));
      }
      if (r.kind == TweenKind::Jump) {
        t->SetPosition(p);
      } else {
        t->SetLocalPosition(p);
      }
      break;
    }
    case TweenKind::Rotation:
      t->SetRotation(ShortestSlerp(r.fromRotation, r.toRotation, e));
      break;
    case TweenKind::LocalRotation:
      t->SetLocalRotation(ShortestSlerp(r.fromRotation, r.toRotation, e));
      break;
    case TweenKind::Scale:
      t->SetLocalScale(Mix3(r.from, r.to, e));
      break;
    case TweenKind::Value:
      if (r.setter) r.setter(Mix(r.from, r.to, e));
      break;
    case TweenKind::Alpha:
      if (r.getter && r.setter) {
        glm::vec4 colour = r.getter();
        colour.a = Mix(r.from.x, r.to.x, e);
        r.setter(colour);
      }
      break;
    case TweenKind::Callback:
    case TweenKind::Sequence:
      break;
  }
}

void TweenManager::KillSlot(std::uint32_t slot) {
  TweenRecord& r = At(slot);
  if (r.state != TweenState::Playing && r.state != TweenState::Completed) return;
  // The record itself stays untouched until Flush: one of its callbacks may be running now.
  r.state = TweenState::Dead;
  --live_;
  dead_.push_back(slot);
  compact_ = true;
  if (r.kind != TweenKind::Sequence) return;
  for (std::size_t i = 0; i < r.entries.size(); ++i) {
    const TweenId child = r.entries[i].tween;
    if (child.IsValid() && Alive(child.slot, child.generation)) KillSlot(child.slot);
  }
}

void TweenManager::CompleteSlot(std::uint32_t slot) {
  TweenRecord& r = At(slot);
  if (r.state != TweenState::Playing || r.completing) return;
  const std::uint32_t generation = r.generation;
  // OnUpdate runs on the way to the end; completing again from there must not recurse.
  r.completing = true;
  if (r.kind == TweenKind::Sequence) {
    DriveSequence(slot, true);
  } else {
    Drive(slot, true);
  }
  if (Alive(slot, generation)) r.completing = false;
}

void TweenManager::Kill(TweenId id, bool complete) {
  if (!Find(id)) return;
  if (complete) CompleteSlot(id.slot);
  if (Alive(id.slot, id.generation)) KillSlot(id.slot);
}

void TweenManager::Complete(TweenId id) {
  if (Find(id)) CompleteSlot(id.slot);
}

int TweenManager::KillAllOf(const Object& target, bool complete) {
  int count = 0;
  for (std::uint32_t slot = 0; slot < size_; ++slot) {
    const TweenRecord& r = At(slot);
    if (r.state != TweenState::Playing && r.state != TweenState::Completed) continue;
    if (!r.hasTarget || r.target.Get() != &target) continue;
    Kill({slot, r.generation}, complete);
    ++count;
  }
  return count;
}

int TweenManager::KillAllWithId(std::int32_t id, bool complete) {
  int count = 0;
  if (id == 0) return count;  // 0 is no id
  for (std::uint32_t slot = 0; slot < size_; ++slot) {
    const TweenRecord& r = At(slot);
    if (r.state != TweenState::Playing && r.state != TweenState::Completed) continue;
    if (r.id != id) continue;
    Kill({slot, r.generation}, complete);
    ++count;
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  for (std::uint32_t slot = 0; slot < size_; ++slot) {
    const TweenRecord& r = At(slot);
    // Tweens inside sequences go with their sequence.
    if (r.owned || (r.state != TweenState::Playing && r.state != TweenState::Completed)) continue;
    Kill({slot, r.generation}, complete);
    ++count;
  }
  return count;
}

bool TweenManager::IsTweening(const Object& target) const noexcept {
  for (std::uint32_t slot = 0; slot < size_; ++slot) {
    const TweenRecord& r = At(slot);
    if (r.state != TweenState::Playing && r.state != TweenState::Completed) continue;
    if (r.hasTarget && r.target.Get() == &target) return true;
  }
  return false;
}

void TweenManager::Rewind(std::uint32_t slot) {
  TweenRecord& r = At(slot);
  r.state = TweenState::Playing;
  r.position = 0.0;
  if (r.hasTarget && !r.target) return;  // the next update stops it
  if (r.kind == TweenKind::Sequence) {
    r.loop = 0.0;
    r.previousLocal = -1.0;
    // Last entry first, so that the first entry's start value is what stays on the property.
    for (std::size_t i = r.entries.size(); i-- > 0;) {
      const TweenId child = r.entries[i].tween;
      if (Find(child)) Rewind(child.slot);
    }
  } else if (r.started) {
    Apply(r, 0.0f);
  }
}

void TweenManager::Restart(TweenId id, bool includeDelay) {
  TweenRecord* r = Find(id);
  if (!r) return;
  Rewind(id.slot);
  r->paused = false;
  if (!includeDelay) r->position = r->delay;
}

void TweenManager::ChangeEnd(TweenId id, glm::vec4 to, glm::quat toRotation, bool restart) {
  TweenRecord* r = Find(id);
  if (!r || r->kind == TweenKind::Sequence || r->kind == TweenKind::Callback) return;
  r->to = to;
  r->toRotation = toRotation;
  if (!restart || (r->hasTarget && !r->target)) return;
  r->fromGiven = false;
  ReadStart(*r);
  r->started = true;
  r->position = r->delay;
  r->state = TweenState::Playing;
}

double TweenManager::EntryDuration(const TweenRecord& r) noexcept {
  const double once = r.kind == TweenKind::Sequence ? r.sequenceDuration : r.duration;
  return r.delay + once * std::max(r.loops, 1);
}

bool TweenManager::Place(TweenId sequence, TweenId child, bool join, double at) {
  TweenRecord* s = Find(sequence);
  TweenRecord* c = Find(child);
  if (!s || !c || s->kind != TweenKind::Sequence) return false;
  if (sequence == child || c->owned) {
    Log::Warning("Sequence: a tween can be in one sequence only, once");
    return false;
  }
  for (std::uint32_t p = s->parent; p != TweenRecord::NO_SLOT; p = At(p).parent) {
    if (p == child.slot) {
      Log::Warning("Sequence: a sequence cannot be put inside itself");
      return false;
    }
  }
  if (c->loops < 0) {
    Log::Warning("Sequence: a tween that loops forever plays its loop once inside a sequence");
    c->loops = 1;
  }
  // The tween starts over inside the sequence and reads its start value when it is reached.
  c->owned = true;
  c->parent = sequence.slot;
  c->paused = false;
  c->position = 0.0;
  c->state = TweenState::Playing;
  if (!c->fromGiven) c->started = false;
  c->loop = 0.0;
  c->previousLocal = -1.0;
  compact_ = true;

  const double start = at >= 0.0 ? at : (join ? s->lastStart : s->sequenceDuration);
  const double duration = EntryDuration(*c);
  s->entries.push_back({start, duration, child});
  s->lastStart = start;
  if (start + duration > s->sequenceDuration) {
    // A finished sequence that was kept plays on into what was added to its end.
    if (s->state == TweenState::Completed && s->loops == 1) {
      s->state = TweenState::Playing;
      s->position = s->delay + s->previousLocal;
    }
    s->sequenceDuration = start + duration;
  }
  return true;
}

bool TweenManager::AddInterval(TweenId sequence, double seconds) {
  TweenRecord* s = Find(sequence);
  if (!s || s->kind != TweenKind::Sequence) return false;
  const double start = s->sequenceDuration;
  s->entries.push_back({start, std::max(seconds, 0.0), TweenId{}});
  s->lastStart = start;
  if (seconds > 0.0 && s->state == TweenState::Completed && s->loops == 1) {
    s->state = TweenState::Playing;
    s->position = s->delay + s->previousLocal;
  }
  s->sequenceDuration = start + std::max(seconds, 0.0);
  return true;
}

void TweenManager::Flush() {
  if (!compact_) return;
  compact_ = false;
  std::erase_if(active_, [this](std::uint32_t slot) {
    const TweenRecord& r = At(slot);
    return r.state == TweenState::Dead || r.owned;
  });
  // Index loop: destroying a callback's captures may kill further tweens.
  for (std::size_t i = 0; i < dead_.size(); ++i) {
    At(dead_[i]).Clear();
    free_.push_back(dead_[i]);
  }
  dead_.clear();
}

}  // namespace Engine
