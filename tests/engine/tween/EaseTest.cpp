/*
 * Checks the easing function in two passes. The first sweeps the enum by number and tests what the
 * curves share: exact end values, clamping outside 0 to 1, and no jump next to either end. The
 * second compares selected curves with hand-computed points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using Engine::Ease;
using Engine::EaseValue;

TEST(Ease, EveryCurveRunsFromZeroToOneWithoutJumpsAtTheEnds) {
  // The sweep relies on the enumerators being contiguous from 0 with InOutBounce last; a curve
  // placed after it would go untested.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease ease = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f);
    EXPECT_NEAR(EaseValue(ease, 1e-5f), 0.0f, 0.01f);
    EXPECT_NEAR(EaseValue(ease, 1.0f - 1e-5f), 1.0f, 0.01f);
  }
}

TEST(Ease, CurvesHaveTheirKnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // OutQuad at 0.5 is 1 - 0.5^2 = 0.75, and InBounce mirrors OutBounce: 1 - 0.765625 = 0.234375.
  const Case cases[] = {
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}
