#include <gtest/gtest.h>

#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

// A whole stretch of level 1 through the real track: the hand runs straight down the middle,
// collects what lies in its way, stops at the reload sign and loads as many guns as it has full
// magazines, or loses there.
TEST(HandController, RunsToTheReloadZoneAndLoadsTheFullMagazines) {
  RunFixture f;
  HandController& h = f.Hand();
  // A head start from the home screen's reload button keeps the first magazine full whatever
  // the middle lane offers.
  f.Collect(20);
  h.StartRun();
  ASSERT_TRUE(f.w.RunUntil([&h] { return !h.game_run; }, 60.0)) << "the hand never stopped";
  EXPECT_TRUE(h.isBlockControl);
  EXPECT_FALSE(f.Rig().is_active);
  const int credited = h.totalBullets;
  RecordProperty("bullets", credited);
  // What the decision must give for what was credited.
  int expected = -1;
  int capacity = 0;
  for (int i = 0; i < 5; ++i) {
    capacity += HandController::amountBullets[i];
    if (credited >= capacity) expected = i;
  }
  ASSERT_GE(expected, 0) << credited;
  EXPECT_GT(credited, 20) << "the middle lane offers bullets";
  ASSERT_TRUE(f.w.RunUntil([&h] { return h.game_run; }, 12.0)) << "the guns never fired";
  EXPECT_EQ(h.gunIndex, expected) << credited << " bullets";
  EXPECT_FALSE(h.hand->ActiveSelf());
  EXPECT_EQ(f.Row().gunsPool->Parent(), h.colider.Get());
  // The loaded guns ride with the hand's body from now on.
  const float z = f.Gun(0).Position().z;
  f.w.RunFor(0.5);
  EXPECT_GT(f.Gun(0).Position().z, z + 0.5f);
  h.StopShooting();
}

}  // namespace
