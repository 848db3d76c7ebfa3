/*
 * Passes each call on a tween handle to the record or manager behind it. The handle holds just an
 * id, so every call looks the record up again through the current World, and a stale id or a
 * missing World turns the call into a no-op or a neutral result. Simple settings are written
 * straight into the record, where the manager's next update reads them. Kill, Complete, Restart
 * and end-value changes go through the manager, which has to move state and position together.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

TweenManager* Manager() {
  return World::HasCurrent() ? &World::Current().Tweens() : nullptr;
}

bool IsRotation(const TweenRecord& r) {
  return r.kind == TweenKind::Rotation || r.kind == TweenKind::LocalRotation;
}

}  // namespace

TweenRecord* Tween::Record() const {
  TweenManager* manager = Manager();
  return manager ? manager->Find(id_) : nullptr;
}

Tween Tween::SetDelay(float seconds) const {
  if (TweenRecord* r = Record()) r->delay = std::max(seconds, 0.0f);
  return *this;
}

Tween Tween::SetEase(Ease ease) const {
  if (TweenRecord* r = Record()) r->ease = ease;
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  if (TweenRecord* r = Record()) {
    // Any negative count becomes -1 and 0 becomes 1: -5 loops forever, 0 plays once.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
  if (TweenRecord* r = Record()) r->autoKill = autoKill;
  return *this;
}

Tween Tween::SetId(int id) const {
  if (TweenRecord* r = Record()) r->id = id;
  return *this;
}

Tween Tween::From(float value) const {
  // Fills all four components, so a single-axis tween finds the value in x and a uniform scale
  // finds it in x, y and z.
  return From(glm::vec4(value));
}

Tween Tween::From(glm::vec2 value) const {
  return From(glm::vec4(value, 0.0f, 0.0f));
}

Tween Tween::From(glm::vec3 value) const {
  TweenRecord* r = Record();
  // Euler angles must become a quaternion here, since the vec4 overload ignores rotation tweens.
  if (r && IsRotation(*r)) return From(QuatFromEuler(value));
  return From(glm::vec4(value, 0.0f));
}

Tween Tween::From(glm::vec4 value) const {
  if (TweenRecord* r = Record(); r && !IsRotation(*r)) {
    r->from = value;
    r->fromGiven = true;
    // Marking it started makes Drive skip ReadStart, and lets a Restart during the delay apply
    // this value at once.
    r->started = true;
  }
  return *this;
}

Tween Tween::From(glm::quat rotation) const {
  if (TweenRecord* r = Record(); r && IsRotation(*r)) {
    r->fromRotation = rotation;
    r->fromGiven = true;
    r->started = true;
  }
  return *this;
}

Tween Tween::OnUpdate(Callback<void()> callback) const {
  if (TweenRecord* r = Record()) {
    r->onUpdate = std::move(callback);
    // Update tests this flag to choose its fast path, which never calls onUpdate, so it must
    // change together with the callback.
    r->hasOnUpdate = static_cast<bool>(r->onUpdate);
  }
  return *this;
}

Tween Tween::OnComplete(Callback<void()> callback) const {
  if (TweenRecord* r = Record()) r->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) const {
  if (TweenManager* manager = Manager()) manager->Kill(id_, complete);
}

void Tween::Complete() const {
  if (TweenManager* manager = Manager()) manager->Complete(id_);
}

void Tween::Restart(bool includeDelay) const {
  if (TweenManager* manager = Manager()) manager->Restart(id_, includeDelay);
}

Tween Tween::ChangeEndValue(float value, bool restart) const {
  return ChangeEndValue(glm::vec4(value), restart);
}

Tween Tween::ChangeEndValue(glm::vec2 value, bool restart) const {
  return ChangeEndValue(glm::vec4(value, 0.0f, 0.0f), restart);
}

Tween Tween::ChangeEndValue(glm::vec3 value, bool restart) const {
  TweenRecord* r = Record();
  if (r && IsRotation(*r)) return ChangeEndValue(QuatFromEuler(value), restart);
  return ChangeEndValue(glm::vec4(value, 0.0f), restart);
}

Tween Tween::ChangeEndValue(glm::vec4 value, bool restart) const {
  if (TweenRecord* r = Record(); r && !IsRotation(*r)) {
    // The record's own toRotation is passed back unchanged because ChangeEnd writes both end
    // values. A found record implies a current World.
    World::Current().Tweens().ChangeEnd(id_, value, r->toRotation, restart);
  }
  return *this;
}

Tween Tween::ChangeEndValue(glm::quat rotation, bool restart) const {
  if (TweenRecord* r = Record(); r && IsRotation(*r)) {
    World::Current().Tweens().ChangeEnd(id_, r->to, rotation, restart);
  }
  return *this;
}

void Tween::Pause() const {
  if (TweenRecord* r = Record()) r->paused = true;
}

void Tween::Play() const {
  // Clears only the pause; a completed tween needs Restart to play again.
  if (TweenRecord* r = Record()) r->paused = false;
}

bool Tween::IsActive() const {
  return Record() != nullptr;
}

bool Tween::IsPlaying() const {
  const TweenRecord* r = Record();
  return r && r->state == TweenState::Playing && !r->paused;
}

bool Tween::IsComplete() const {
  const TweenRecord* r = Record();
  return r && r->state == TweenState::Completed;
}

float Tween::Duration() const {
  const TweenRecord* r = Record();
  if (!r) return 0.0f;
  // A sequence's length grows with its entries and is kept apart from duration. Delay and loop
  // count are left out.
  return r->kind == TweenKind::Sequence ? static_cast<float>(r->sequenceDuration) : r->duration;
}

}  // namespace Engine
