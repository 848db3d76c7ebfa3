/*
 * Changes a global ClassWide value in one world and checks that the next world starts with 5
 * again.
 */
#include "engine/core/ClassWide.h"

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

namespace {
Engine::ClassWide<int> g_counter{5};
}

TEST(ClassWide, StartsFreshInEveryWorld) {
  {
    TestSupport::HeadlessWorld world;
    EXPECT_EQ(g_counter.Get(), 5);
    g_counter = 9;
    EXPECT_EQ(g_counter.Get(), 9);
  }
  TestSupport::HeadlessWorld world;
  EXPECT_EQ(g_counter.Get(), 5);
}
