#pragma once

#include "engine/core/Callback.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Object;

/// A handle to a sequence: a timeline on which tweens, intervals and callbacks play one after
/// another (made by `Tweens::NewSequence`). A tween put into a sequence is driven by it from then
/// on (it starts over inside it, reads its start value when reached, and goes when the sequence
/// goes); set the tween up before appending it. Being a Tween, a sequence can itself be put into
/// another sequence, and shares Kill, Pause, Restart, Complete and the like.
///
/// Appending to a sequence that is already playing is fine: the entry goes at the current end and
/// plays when the sequence reaches it; a completed sequence kept with SetAutoKill(false) plays on
/// into it. Appending to a sequence that is gone (killed, or completed and auto-killed) leaves
/// the tween as a tween of its own, which plays at once; an appended callback then runs at the
/// next update.
class Sequence : public Tween {
 public:
  Sequence() noexcept = default;
  explicit Sequence(TweenId id) noexcept : Tween(id) {}

  /// Puts `tween` at the end of the timeline.
  Sequence Append(Tween tween) const;
  /// Puts `tween` at the start of the entry appended last, so both play together.
  Sequence Join(Tween tween) const;
  /// Puts `tween` at `seconds` from the start of the timeline.
  Sequence Insert(float seconds, Tween tween) const;
  /// Adds `seconds` of waiting to the end.
  Sequence AppendInterval(float seconds) const;
  /// Calls `callback` when the sequence reaches the current end.
  Sequence AppendCallback(Callback<void()> callback) const;
  /// Calls `callback` when the sequence reaches `seconds` from its start.
  Sequence InsertCallback(float seconds, Callback<void()> callback) const;
  /// Binds the sequence to `target`: `Tweens::Kill(target)` stops it, and it stops silently
  /// when `target` is destroyed.
  Sequence SetTarget(Object& target) const;

  // The common settings again, returning the Sequence for chaining.
  Sequence SetDelay(float seconds) const;
  Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const;
  Sequence SetAutoKill(bool autoKill) const;
  Sequence SetId(int id) const;
  Sequence OnUpdate(Callback<void()> callback) const;
  Sequence OnComplete(Callback<void()> callback) const;

 private:
  Sequence Place(Tween tween, bool join, double at) const;
  Sequence PlaceCallback(Callback<void()> callback, double at) const;
};

}  // namespace Engine
