/*
 * Runs three frames of an empty world and checks the count.
 */
#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

TEST(World, RunsEmptyFrames) {
  TestSupport::HeadlessWorld world;
  world.RunFrames(3);
  EXPECT_EQ(world->GetTime().frameCount, 3);
}
