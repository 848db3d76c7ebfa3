/*
 * Turns each request for a tween into a pooled record of the current World's TweenManager and
 * hands back a handle holding its id. The private helpers create the record with its kind, target
 * and duration, then fill in the remaining fields through Find; the public calls choose the kind
 * and axis and pack the end value. No property is changed here, since the manager works from those
 * fields in its later updates. A current World must exist for every call.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

// The getter may be null: a plain value tween passes none and gives its start value through the
// handle instead.
Tween Tweens::Make(Object* target, TweenKind kind, Callback<glm::vec4()> getter,
                   Callback<void(glm::vec4)> setter, glm::vec4 end, float duration) {
  TweenManager& manager = World::Current().Tweens();
  const TweenId id = manager.Create(kind, target, duration);
  // Dereferenced unchecked because the id was created on the line above, so its record is still
  // live.
  TweenRecord& r = *manager.Find(id);
  r.getter = std::move(getter);
  r.setter = std::move(setter);
  r.to = end;
  return Tween(id);
}

// The target is passed twice on purpose: Create binds the record to it as an Object, and the raw
// Transform pointer stored here is only valid while that bound object lives.
Tween Tweens::MakeTransform(Transform& target, TweenKind kind, std::int8_t axis, glm::vec4 end,
                            float duration) {
  TweenManager& manager = World::Current().Tweens();
  const TweenId id = manager.Create(kind, &target, duration);
  TweenRecord& r = *manager.Find(id);
  r.transform = &target;
  r.axis = axis;
  r.to = end;
  return Tween(id);
}

Tween Tweens::MakeRotation(Transform& target, TweenKind kind, glm::quat end, float duration) {
  TweenManager& manager = World::Current().Tweens();
  const TweenId id = manager.Create(kind, &target, duration);
  TweenRecord& r = *manager.Find(id);
  r.transform = &target;
  // The end goes into toRotation, not `to`. Normalizing lets callers pass a quaternion that has
  // drifted from unit length, which blending between rotations relies on.
  r.toRotation = glm::normalize(end);
  return Tween(id);
}

Tween Tweens::Move(Transform& target, glm::vec3 end, float duration) {
  return MakeTransform(target, TweenKind::Position, TweenRecord::WHOLE, glm::vec4(end, 0.0f),
                       duration);
}

// A single-axis end is copied into all four components, so MoveX to 3 stores (3, 3, 3, 3) and the
// axis index 0 tells which coordinate moves.
Tween Tweens::MoveX(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::Position, 0, glm::vec4(end), duration);
}

Tween Tweens::MoveY(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::Position, 1, glm::vec4(end), duration);
}

Tween Tweens::MoveZ(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::Position, 2, glm::vec4(end), duration);
}

Tween Tweens::LocalMove(Transform& target, glm::vec3 end, float duration) {
  return MakeTransform(target, TweenKind::LocalPosition, TweenRecord::WHOLE, glm::vec4(end, 0.0f),
                       duration);
}

Tween Tweens::LocalMoveX(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::LocalPosition, 0, glm::vec4(end), duration);
}

Tween Tweens::LocalMoveY(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::LocalPosition, 1, glm::vec4(end), duration);
}

Tween Tweens::LocalMoveZ(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::LocalPosition, 2, glm::vec4(end), duration);
}

// Builds an ordinary whole-vector move first, then looks the new record up again to add the arc
// settings, which the shared helper doesn't take.
Tween Tweens::Jump(Transform& target, glm::vec3 end, float power, int jumps, float duration) {
  const Tween tween =
      MakeTransform(target, TweenKind::Jump, TweenRecord::WHOLE, glm::vec4(end, 0.0f), duration);
  TweenRecord& r = *World::Current().Tweens().Find(tween.Id());
  r.jumpPower = power;
  // At least one arc: 0 or -2 becomes 1, so the count can serve as a divisor or multiplier without
  // a zero case.
  r.jumps = std::max(jumps, 1);
  return tween;
}

Tween Tweens::LocalJump(Transform& target, glm::vec3 end, float power, int jumps, float duration) {
  const Tween tween = MakeTransform(target, TweenKind::LocalJump, TweenRecord::WHOLE,
                                    glm::vec4(end, 0.0f), duration);
  TweenRecord& r = *World::Current().Tweens().Find(tween.Id());
  r.jumpPower = power;
  r.jumps = std::max(jumps, 1);
  return tween;
}

Tween Tweens::Rotate(Transform& target, glm::quat end, float duration) {
  return MakeRotation(target, TweenKind::Rotation, end, duration);
}

// The angles become one quaternion before the tween starts, so extra turns are lost: 370 degrees
// about an axis ends like 10.
Tween Tweens::Rotate(Transform& target, glm::vec3 endDegrees, float duration) {
  return MakeRotation(target, TweenKind::Rotation, QuatFromEuler(endDegrees), duration);
}

Tween Tweens::LocalRotate(Transform& target, glm::quat end, float duration) {
  return MakeRotation(target, TweenKind::LocalRotation, end, duration);
}

Tween Tweens::LocalRotate(Transform& target, glm::vec3 endDegrees, float duration) {
  return MakeRotation(target, TweenKind::LocalRotation, QuatFromEuler(endDegrees), duration);
}

Tween Tweens::Scale(Transform& target, glm::vec3 end, float duration) {
  return MakeTransform(target, TweenKind::Scale, TweenRecord::WHOLE, glm::vec4(end, 0.0f),
                       duration);
}

// Uniform scale: the one number fills x, y and z alike, so 2 gives an end of (2, 2, 2).
Tween Tweens::Scale(Transform& target, float end, float duration) {
  return MakeTransform(target, TweenKind::Scale, TweenRecord::WHOLE, glm::vec4(end), duration);
}

// A sequence starts with no target and zero duration; the length of a loop is kept apart, in the
// record's sequenceDuration, as entries are added.
Sequence Tweens::NewSequence() {
  return Sequence(World::Current().Tweens().Create(TweenKind::Sequence, nullptr, 0.0f));
}

int Tweens::Kill(Object& target, bool complete) {
  return World::Current().Tweens().KillAllOf(target, complete);
}

int Tweens::KillId(int id, bool complete) {
  return World::Current().Tweens().KillAllWithId(id, complete);
}

int Tweens::KillAll(bool complete) {
  return World::Current().Tweens().KillAll(complete);
}

bool Tweens::IsTweening(Object& target) {
  return World::Current().Tweens().IsTweening(target);
}

}  // namespace Engine
