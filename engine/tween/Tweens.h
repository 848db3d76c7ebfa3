#pragma once

#include <concepts>
#include <cstdint>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Callback.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

class Object;
class Transform;

/// The value types a generic tween can change.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> ||
    std::same_as<T, glm::vec3> || std::same_as<T, glm::vec4>;

/// Starts tweens in the current World. Every tween changes one property from its value at the
/// tween's start (read in the first update after the delay) to `end` over `duration` seconds of
/// scaled time, with the out-quadratic easing unless told otherwise, and is killed when it
/// completes unless SetAutoKill(false). A tween is bound to the object passed as its target (the
/// Transform for moves, jumps, rotations and scale: `Tweens::Kill(transform)` stops them) and
/// stops silently once that object is freed at the end of the frame it was destroyed in. See
/// TweenManager for when tweens first move. The handles are values: `Tween t = Tweens::Move(...)`.
///
/// Other modules add their own one-liners on top of `To`, e.g. an image's alpha:
///   Tweens::Alpha(image, [&image] { return image.Color(); },
///                 [&image](glm::vec4 c) { image.SetColor(c); }, 0.0f, 0.25f);
class Tweens {
 public:
  /// World position to `end`.
  static Tween Move(Transform& target, glm::vec3 end, float duration);
  /// One world axis to `end`; the other axes stay free for other tweens.
  static Tween MoveX(Transform& target, float end, float duration);
  static Tween MoveY(Transform& target, float end, float duration);
  static Tween MoveZ(Transform& target, float end, float duration);
  static Tween LocalMove(Transform& target, glm::vec3 end, float duration);
  static Tween LocalMoveX(Transform& target, float end, float duration);
  static Tween LocalMoveY(Transform& target, float end, float duration);
  static Tween LocalMoveZ(Transform& target, float end, float duration);
  /// World position to `end` with `jumps` arcs of `power` units up (world Y) on the way. The
  /// easing shapes the move; the arcs follow linear time and end exactly at `end`.
  static Tween Jump(Transform& target, glm::vec3 end, float power, int jumps, float duration);
  /// As Jump, in local space (the arcs on local Y).
  static Tween LocalJump(Transform& target, glm::vec3 end, float power, int jumps, float duration);
  /// World rotation to `end`, the shortest way round.
  static Tween Rotate(Transform& target, glm::quat end, float duration);
  /// World rotation to the Euler angles `endDegrees`, the shortest way round.
  static Tween Rotate(Transform& target, glm::vec3 endDegrees, float duration);
  static Tween LocalRotate(Transform& target, glm::quat end, float duration);
  static Tween LocalRotate(Transform& target, glm::vec3 endDegrees, float duration);
  /// Local scale.
  static Tween Scale(Transform& target, glm::vec3 end, float duration);
  static Tween Scale(Transform& target, float end, float duration);

  /// Any float / vec2 / vec3 / vec4 property of `target` through `getter` (returns T) and
  /// `setter` (takes T). Both are kept in place: they may capture up to 48 bytes.
  template <TweenValue T, typename Getter, typename Setter>
  static Tween To(Object& target, Getter getter, Setter setter, T end, float duration) {
    return Make(
        &target, TweenKind::Value,
        Callback<glm::vec4()>([g = std::move(getter)]() -> glm::vec4 { return Widen(g()); }),
        Callback<void(glm::vec4)>([s = std::move(setter)](glm::vec4 v) { s(Narrow<T>(v)); }),
        Widen(end), duration);
  }
  /// A colour property (rgba in 0..1).
  template <typename Getter, typename Setter>
  static Tween Color(Object& target, Getter getter, Setter setter, glm::vec4 end, float duration) {
    return To<glm::vec4>(target, std::move(getter), std::move(setter), end, duration);
  }
  /// Only the alpha of a colour property; its rgb is read afresh on every update, so a colour
  /// tween may run alongside.
  template <typename Getter, typename Setter>
  static Tween Alpha(Object& target, Getter getter, Setter setter, float end, float duration) {
    return Make(&target, TweenKind::Alpha,
                Callback<glm::vec4()>([g = std::move(getter)]() -> glm::vec4 { return g(); }),
                Callback<void(glm::vec4)>([s = std::move(setter)](glm::vec4 v) { s(v); }),
                glm::vec4(end), duration);
  }
  /// A plain value bound to no object: `setter(float)` gets every step from `from` to `to`.
  /// Stop it through its handle or `KillId`.
  template <typename Setter>
  static Tween Value(float from, float to, float duration, Setter setter) {
    const Tween tween =
        Make(nullptr, TweenKind::Value, nullptr,
             Callback<void(glm::vec4)>([s = std::move(setter)](glm::vec4 v) { s(v.x); }),
             glm::vec4(to), duration);
    return tween.From(from);
  }

  /// An empty sequence, playing: append to it in the same frame.
  static Sequence NewSequence();

  /// Stops every tween and sequence bound to `target` (also those inside sequences); with
  /// `complete` each first jumps to its end and calls OnComplete. Returns how many stopped.
  static int Kill(Object& target, bool complete = false);
  /// Stops every tween and sequence given `id` with SetId.
  static int KillId(int id, bool complete = false);
  static int KillAll(bool complete = false);
  /// A live tween (playing, paused, or completed and kept) is bound to `target`.
  [[nodiscard]] static bool IsTweening(Object& target);

 private:
  static Tween Make(Object* target, TweenKind kind, Callback<glm::vec4()> getter,
                    Callback<void(glm::vec4)> setter, glm::vec4 end, float duration);
  static Tween MakeTransform(Transform& target, TweenKind kind, std::int8_t axis, glm::vec4 end,
                             float duration);
  static Tween MakeRotation(Transform& target, TweenKind kind, glm::quat end, float duration);

  static glm::vec4 Widen(float v) noexcept { return glm::vec4(v); }
  static glm::vec4 Widen(glm::vec2 v) noexcept { return glm::vec4(v, 0.0f, 0.0f); }
  static glm::vec4 Widen(glm::vec3 v) noexcept { return glm::vec4(v, 0.0f); }
  static glm::vec4 Widen(glm::vec4 v) noexcept { return v; }
  template <TweenValue T>
  static T Narrow(glm::vec4 v) noexcept {
    if constexpr (std::same_as<T, float>) {
      return v.x;
    } else {
      return T(v);
    }
  }
};

}  // namespace Engine
