/*
 * Runs 60 frames of 1/60 s at half time scale: unscaled time reaches 1 s, while scaled time and
 * its deltas come to half.
 */
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

TEST(Time, ScaledUnscaledAndSmoothedValues) {
  TestSupport::HeadlessWorld world;
  world->GetTime().timeScale = 0.5f;
  world.RunFrames(60);
  const auto& t = world->GetTime();
  EXPECT_EQ(t.frameCount, 60);
  EXPECT_NEAR(t.unscaledTime, 1.0, 1e-9);
  EXPECT_NEAR(t.time, 0.5, 1e-5);
  EXPECT_NEAR(t.deltaTime, 0.5f / 60.0f, 1e-6);
  EXPECT_NEAR(t.smoothDeltaTime, 0.5f / 60.0f, 1e-5);
  EXPECT_NEAR(t.unscaledDeltaTime, 1.0f / 60.0f, 1e-6);
}
