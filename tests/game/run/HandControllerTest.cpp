/*
 * Drives the hand with simulated frames and pointer input to pin down its steering, forward speed,
 * upgrade limits and the jump back after an enemy hit. StartRun has to come before any movement:
 * the hand's own transform then advances along z, while steering shifts its colider along x.
 * Upgrades change fire delay and damage within fixed limits until Init restores the defaults.
 */
#include "game/run/HandController.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

TEST(HandController, StandsStillBeforeTheStartWhateverThePointerDoes) {
  RunFixture f;
  const glm::vec3 hand = f.Hand().GetTransform().Position();
  const glm::vec3 body = f.Hand().colider->Position();
  f.w.Drag({100.0f, 500.0f}, {1000.0f, 500.0f}, 20);
  EXPECT_EQ(f.Hand().GetTransform().Position(), hand);
  EXPECT_EQ(f.Hand().colider->Position(), body);
}

TEST(HandController, SteeringIsRelativeAndClampedToTheTrack) {
  RunFixture f;
  HandController& h = f.Hand();
  h.StartRun();
  const float z0 = h.GetTransform().Position().z;
  f.w.RunFor(1.0);
  // The hand runs forward at 1.5 units a second.
  EXPECT_NEAR(h.GetTransform().Position().z - z0, 1.5f, 0.05f);

  // Holding still moves nothing sideways, and a new press somewhere else does not jump.
  f.World().Input().Press({540.0f, 900.0f});
  f.w.RunFrames(5);
  f.World().Input().Release({540.0f, 900.0f});
  f.w.RunFrames(1);
  // This press is 460 px from the last release. Counted as a drag it would shift the body by 460 x
  // 1/60 x 0.15 = 1.15 units, so x staying at 0 shows that each press starts from its own point.
  f.World().Input().Press({1000.0f, 900.0f});
  f.w.RunFrames(3);
  EXPECT_FLOAT_EQ(h.colider->Position().x, 0.0f);
  f.World().Input().Release({1000.0f, 900.0f});
  f.w.RunFrames(1);

  // 200 px right in one frame: 200 x 1/60 x 0.15 = 0.5 units.
  f.World().Input().Press({400.0f, 900.0f});
  f.w.RunFrames(1);
  // The pointer also moves 600 px vertically, which must not affect the result.
  f.World().Input().Move({600.0f, 1500.0f});
  f.w.RunFrames(1);
  EXPECT_NEAR(h.colider->Position().x, 200.0f * Engine::Time::smoothDeltaTime() * 0.15f, 1e-4f);
  f.World().Input().Release({600.0f, 1500.0f});
  f.w.RunFrames(1);

  // 1080 px would be 2.7 units, far more than the track's width of 1.3, so each sweep ends exactly
  // on a limit.
  f.w.Drag({0.0f, 900.0f}, {1080.0f, 900.0f}, 10);
  EXPECT_FLOAT_EQ(h.colider->Position().x, 0.65f);
  f.w.Drag({1080.0f, 900.0f}, {0.0f, 900.0f}, 10);
  f.w.Drag({1080.0f, 900.0f}, {0.0f, 900.0f}, 10);
  EXPECT_FLOAT_EQ(h.colider->Position().x, -0.65f);
}

TEST(HandController, AttackSpeedMultiplierHasACeilingOfFourAndAFloorOfATenth) {
  RunFixture f;
  HandController& h = f.Hand();
  // The delay is 0.18 s divided by the multiplier: 2 gives 0.09 s and the floor of 0.1 gives 1.8
  // s. A board value of 30 changes the multiplier by 0.1.
  EXPECT_FLOAT_EQ(h.GetDelayShooting(1), 0.18f);
  h.IncreaseMulAttackSpeed(30);
  EXPECT_FLOAT_EQ(h.mulAttackSpeed, 1.1f);
  h.mulAttackSpeed = 2.0f;
  EXPECT_FLOAT_EQ(h.GetDelayShooting(1), 0.09f);
  for (int i = 0; i < 100; ++i)
    h.IncreaseMulAttackSpeed(30);
  EXPECT_EQ(h.mulAttackSpeed, 4.0f);
  h.IncreaseMulAttackSpeed(30);
  EXPECT_EQ(h.mulAttackSpeed, 4.0f);
  h.mulAttackSpeed = 1.0f;
  h.IncreaseMulAttackSpeed(-30);
  EXPECT_FLOAT_EQ(h.mulAttackSpeed, 0.9f);
  // Negative boards slow the row down, but its guns never stop firing.
  for (int i = 0; i < 20; ++i)
    h.IncreaseMulAttackSpeed(-30);
  EXPECT_FLOAT_EQ(h.mulAttackSpeed, HandController::MIN_MUL_ATTACK_SPEED);
  EXPECT_FLOAT_EQ(h.GetDelayShooting(1), 1.8f);
}

TEST(HandController, NegativeDamageBoardsLeaveEveryBulletHurting) {
  RunFixture f;
  HandController& h = f.Hand();
  // Slot 0 starts at 10 and slot 1 at 15, so 10 - 12 = -2 is lifted to the floor of 1 while 15 -
  // 12 = 3 stands.
  h.IncreaseDamage(-12);
  EXPECT_EQ(h.GetDamage(0), 1);
  EXPECT_EQ(h.GetDamage(1), 3);
  h.IncreaseDamage(-1000);
  h.IncreaseDamage(INT_MIN);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(h.GetDamage(i), HandController::MIN_BULLET_DAMAGE) << i;
  // Sums must saturate and not wrap: one more point on top of INT_MAX leaves it unchanged.
  h.IncreaseDamage(INT_MAX);
  EXPECT_EQ(h.GetDamage(4), INT_MAX);
  h.IncreaseDamage(1);
  EXPECT_EQ(h.GetDamage(4), INT_MAX);
}

TEST(HandController, DamageUpgradesReachEverySlotAndInitDropsThem) {
  RunFixture f;
  HandController& h = f.Hand();
  h.IncreaseDamage(5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(h.GetDamage(i), 15 + 5 * i);
  // Changes speed, distance and sideways position first, so that Init has something to undo in
  // each.
  h.IncreaseMulAttackSpeed(60);
  h.StartRun();
  f.w.RunFor(0.5);
  f.w.Drag({0.0f, 900.0f}, {500.0f, 900.0f}, 5);
  h.StopRun();
  h.Init();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(h.GetDamage(i), HandController::bulletDmgDefault[i]);
  EXPECT_EQ(h.mulAttackSpeed, 1.0f);
  EXPECT_EQ(h.GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(h.colider->LocalPosition(), HandController::COLIDER_START_POS);
}

TEST(HandController, EnemyImpactJumpsBackAndBlocksSteeringForTheJump) {
  RunFixture f;
  HandController& h = f.Hand();
  h.StartRun();
  f.w.RunFor(0.5);
  const float z = h.GetTransform().LocalPosition().z;
  h.OnEnemyImpact();
  EXPECT_FALSE(h.game_run);
  EXPECT_TRUE(h.isBlockControl);
  // This drag would reach the track's edge if steering were open; during the jump it must leave x
  // at 0.
  f.w.Drag({0.0f, 900.0f}, {1000.0f, 900.0f}, 10);
  EXPECT_FLOAT_EQ(h.colider->Position().x, 0.0f);
  ASSERT_TRUE(f.w.RunUntil([&h] { return h.game_run; }, 1.0));
  EXPECT_FALSE(h.isBlockControl);
  // The jump ends one unit behind the point of impact. The tolerance leaves room for about one
  // frame of running, 1.5 / 60 = 0.025 units.
  EXPECT_NEAR(h.GetTransform().LocalPosition().z, z - 1.0f, 0.03f);
  f.w.Drag({0.0f, 900.0f}, {300.0f, 900.0f}, 3);
  EXPECT_GT(h.colider->Position().x, 0.1f);
}

}  // namespace
