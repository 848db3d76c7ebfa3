#pragma once

#include <cstdint>

namespace Engine {

/// Easing curves of a tween: the Penner set. Every curve maps 0 to 0 and 1 to 1; Back overshoots
/// (1.70158) and Elastic swings past the ends in between.
enum class Ease : std::uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The easing every tween starts with.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

/// The eased fraction of `t` in (0, 1), by any curve.
[[nodiscard]] float EaseCurve(Ease ease, float t) noexcept;

/// The eased fraction of `t`; `t` is clamped to [0, 1], and the ends are exact.
[[nodiscard]] inline float EaseValue(Ease ease, float t) noexcept {
  // The ends are exact for every curve (tweeny's exponential curves stop 2^-10 short of them).
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The default and the plain curve inline: they are what most tweens use, every frame.
  if (ease == Ease::OutQuad) return t * (2.0f - t);
  if (ease == Ease::Linear) return t;
  return EaseCurve(ease, t);
}

}  // namespace Engine
