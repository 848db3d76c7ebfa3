/*
 * Turns a time fraction into an eased fraction, without any state. EaseValue in the header settles
 * the ends and the two commonest curves inline and sends the rest to EaseCurve, whose switch picks
 * a short formula, a tweeny curve or one of the local elastic functions.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include <tweeny/easing.h>

namespace Engine {
namespace {

using Curves = tweeny::easing;

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

// Our own elastic curves: tweeny's snap to the end value from t = 0.999 on, which shows as a
// jump on long tweens. Period 0.3 (0.45 for in-out), amplitude 1, as Penner wrote them.
float InElastic(float t) {
  constexpr float PERIOD = 0.3f;
  const float u = t - 1.0f;
  // The quarter-period shift puts the sine at -1 when u is 0, so t = 1 gives exactly 1 up to
  // rounding. At t = 0 about -0.0005 is left, which EaseValue hides by returning 0 itself.
  return -std::pow(2.0f, 10.0f * u) * std::sin((u - PERIOD / 4.0f) * TWO_PI / PERIOD);
}

// The mirror image of InElastic: it starts at -1 + 1 = 0 and swings around 1 as the power decays.
// At t = 0.15, half a period in, it reaches about 1.35.
float OutElastic(float t) {
  constexpr float PERIOD = 0.3f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - PERIOD / 4.0f) * TWO_PI / PERIOD) + 1.0f;
}

float InOutElastic(float t) {
  constexpr float PERIOD = 0.45f;
  const float u = 2.0f * t - 1.0f;
  const float wave = std::sin((u - PERIOD / 4.0f) * TWO_PI / PERIOD);
  // The halves meet at t = 0.5, where u is 0 and wave is -1: the first tends to 0.5 and the second
  // gives -0.5 + 1 = 0.5.
  if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * wave;
  return 0.5f * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
}

}  // namespace

float EaseCurve(Ease ease, float t) noexcept {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      // Equals 1 - (1 - t)^2, so t = 0.5 gives 0.75.
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The tweeny curves run from 0 to 1, so their result is already the fraction.
      return Curves::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic:
      return Curves::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic:
      return Curves::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic:
      return Curves::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart:
      return Curves::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart:
      return Curves::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart:
      return Curves::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint:
      return Curves::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint:
      return Curves::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint:
      return Curves::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine:
      return Curves::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return Curves::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine:
      return Curves::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo:
      return Curves::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo:
      return Curves::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo:
      return Curves::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc:
      return Curves::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc:
      return Curves::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc:
      return Curves::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack:
      return Curves::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
      return Curves::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return Curves::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic:
      return InElastic(t);
    case Ease::OutElastic:
      return OutElastic(t);
    case Ease::InOutElastic:
      return InOutElastic(t);
    case Ease::InBounce:
      return Curves::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce:
      return Curves::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce:
      return Curves::bounceInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only by a value outside the enum, which is then treated as linear.
  return t;
}

}  // namespace Engine
