#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Callback.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

/// A handle to a running tween of the current World (made by the `Tweens` facade). A small value:
/// copy it freely. Once the tween is killed (or completed with auto-kill) the handle reads as
/// inactive and every call through it does nothing, even after its record has been reused.
/// Setters return the handle for chaining:
///   Tween t = Tweens::Move(transform, end, 0.3f).SetDelay(0.1f).SetEase(Ease::OutBack);
/// Set a tween up in the frame it is created; settings changed later apply from the next update.
class Tween {
 public:
  Tween() noexcept = default;
  explicit Tween(TweenId id) noexcept : id_(id) {}

  /// Seconds of scaled time before the tween starts (once, not before every loop).
  Tween SetDelay(float seconds) const;
  Tween SetEase(Ease ease) const;
  /// `loops` plays in all (1: once; -1: forever), each from the start or back and forth.
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
  /// Off: the completed tween stays (inactive for updates) so that it can be restarted.
  Tween SetAutoKill(bool autoKill) const;
  /// Any number for `Tweens::KillId`; 0 is no id.
  Tween SetId(int id) const;
  /// Start value instead of the property's value at the start (applied when the tween starts,
  /// after its delay; Restart goes back to it). Scalars for single-axis moves,
  /// uniform scale, float values and alpha; vec3 for positions and scale, Euler degrees for
  /// rotations; vec2 / vec4 for generic values and colours.
  Tween From(float value) const;
  Tween From(glm::vec2 value) const;
  Tween From(glm::vec3 value) const;
  Tween From(glm::vec4 value) const;
  Tween From(glm::quat rotation) const;
  /// Called after every update that changed the property (the end value included).
  Tween OnUpdate(Callback<void()> callback) const;
  /// Called once, when the last loop ends (never for endless loops, unless completed by hand).
  Tween OnComplete(Callback<void()> callback) const;

  /// Stops the tween; with `complete` it first jumps to its end and calls OnComplete.
  void Kill(bool complete = false) const;
  /// Jumps to the end value, calls OnComplete; killed then unless auto-kill is off.
  void Complete() const;
  /// Plays again from the recorded start value, which is applied at once.
  void Restart(bool includeDelay = true) const;
  /// New end value, in the units of `From`. With `restart` the start value becomes the
  /// property's current value and the whole duration plays again from now (the delay is not
  /// repeated); a completed tween kept by SetAutoKill(false) plays again. Without `restart`
  /// the tween keeps its time and heads for the new end.
  Tween ChangeEndValue(float value, bool restart = true) const;
  Tween ChangeEndValue(glm::vec2 value, bool restart = true) const;
  Tween ChangeEndValue(glm::vec3 value, bool restart = true) const;
  Tween ChangeEndValue(glm::vec4 value, bool restart = true) const;
  Tween ChangeEndValue(glm::quat rotation, bool restart = true) const;
  void Pause() const;
  void Play() const;

  /// Not killed: playing, paused, or completed and kept by SetAutoKill(false).
  [[nodiscard]] bool IsActive() const;
  /// Active, not paused, not completed.
  [[nodiscard]] bool IsPlaying() const;
  [[nodiscard]] bool IsComplete() const;
  /// Seconds of one loop.
  [[nodiscard]] float Duration() const;
  [[nodiscard]] TweenId Id() const noexcept { return id_; }
  friend bool operator==(const Tween&, const Tween&) = default;

 protected:
  /// The live record in the current World's manager, or null.
  [[nodiscard]] TweenRecord* Record() const;

 private:
  TweenId id_;
};

}  // namespace Engine
