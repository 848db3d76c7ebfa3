/*
 * Builds a timeline through chained calls on a light handle. Placing calls pass ids to the current
 * World's TweenManager and do nothing when there is no World; the setters go through the Tween
 * base or the record. Each returns the handle again, so calls can be strung together.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/World.h"

namespace Engine {

Sequence Sequence::Place(Tween tween, bool join, double at) const {
  if (World::HasCurrent()) World::Current().Tweens().Place(Id(), tween.Id(), join, at);
  return *this;
}

Sequence Sequence::Append(Tween tween) const {
  return Place(tween, false, -1.0);
}

Sequence Sequence::Join(Tween tween) const {
  return Place(tween, true, -1.0);
}

Sequence Sequence::Insert(float seconds, Tween tween) const {
  // Clamped at 0 because Append and Join pass -1 for "no given time"; a negative time here must
  // not look like that.
  return Place(tween, false, std::max(seconds, 0.0f));
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (World::HasCurrent()) World::Current().Tweens().AddInterval(Id(), seconds);
  return *this;
}

Sequence Sequence::AppendCallback(Callback<void()> callback) const {
  return PlaceCallback(std::move(callback), -1.0);
}

Sequence Sequence::InsertCallback(float seconds, Callback<void()> callback) const {
  return PlaceCallback(std::move(callback), std::max(seconds, 0.0f));
}

Sequence Sequence::PlaceCallback(Callback<void()> callback, double at) const {
  if (!World::HasCurrent()) return *this;
  TweenManager& manager = World::Current().Tweens();
  // A callback is a tween of no length that calls OnComplete when the timeline reaches it.
  const TweenId id = manager.Create(TweenKind::Callback, nullptr, 0.0f);
  // Set before Place, so the callback is there by the time the timeline holds the tween.
  manager.Find(id)->onComplete = std::move(callback);
  manager.Place(Id(), id, false, at);
  return *this;
}

Sequence Sequence::SetTarget(Object& target) const {
  // With no record behind the handle, nothing is changed.
  if (TweenRecord* r = Record()) {
    r->target = Ref<Object>(&target);
    r->hasTarget = true;
  }
  return *this;
}

// This and the setters below repeat Tween's so that the chain stays a Sequence and Append can
// still follow.
Sequence Sequence::SetDelay(float seconds) const {
  Tween::SetDelay(seconds);
  return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) const {
  Tween::SetLoops(loops, type);
  return *this;
}

Sequence Sequence::SetAutoKill(bool autoKill) const {
  Tween::SetAutoKill(autoKill);
  return *this;
}

Sequence Sequence::SetId(int id) const {
  Tween::SetId(id);
  return *this;
}

Sequence Sequence::OnUpdate(Callback<void()> callback) const {
  Tween::OnUpdate(std::move(callback));
  return *this;
}

Sequence Sequence::OnComplete(Callback<void()> callback) const {
  Tween::OnComplete(std::move(callback));
  return *this;
}

}  // namespace Engine
