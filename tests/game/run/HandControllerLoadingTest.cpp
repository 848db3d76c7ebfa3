#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "game/run/GunModel.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

// Seconds from the reload zone until the guns fire, for k loaded guns.
double LoadingTime(int guns) {
  return 0.25 + 1.7 * guns + 0.05 + 0.5 + 0.53;
}

TEST(HandController, ReloadDecisionCountsOnlyFullMagazines) {
  struct Case {
    int bullets;
    int gunIndex;  // -1: the run is lost
  };
  const Case cases[] = {{14, -1}, {15, 0}, {16, 0}, {34, 0}, {35, 1}, {40, 1},
                        {48, 1},  {49, 2}, {66, 2}, {67, 3}, {71, 3}, {72, 4}};
  for (const Case& c : cases) {
    RunFixture f;
    f.Collect(c.bullets);
    f.ReachReloadZone();
    EXPECT_EQ(f.Hand().gunIndex, c.gunIndex) << c.bullets;
    if (c.gunIndex < 0) {
      EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Lose) << c.bullets;
      f.w.RunFor(1.0);
      EXPECT_TRUE(f.Hand().hand->ActiveSelf()) << "nothing is loaded";
    } else {
      EXPECT_EQ(f.ui->resultRequestCount, 0) << c.bullets;
    }
  }
}

TEST(HandController, BulletsStillInFlightCountTheCurrentMagazineAsFull) {
  RunFixture f;
  f.Hand().CountTotalBullets(16);
  f.Hand().IncreaseBullett(14);
  f.ReachReloadZone();
  EXPECT_EQ(f.Hand().gunIndex, 0);
}

TEST(HandController, LoadingTimelineEndsWithTheGunsFiring) {
  for (const int bullets : {15, 72}) {
    RunFixture f;
    f.Collect(bullets);
    const int guns = bullets == 72 ? 5 : 1;
    f.ReachReloadZone();
    HandController& h = f.Hand();
    f.w.RunFor(LoadingTime(guns) - 0.05);
    EXPECT_FALSE(h.game_run) << bullets;
    EXPECT_TRUE(h.isBlockControl) << bullets;
    EXPECT_FALSE(h.hand->ActiveSelf());
    EXPECT_EQ(h.bulletsTxt->text, "");
    EXPECT_EQ(f.Row().gunsPool->Parent(), h.colider.Get());
    f.w.RunFor(0.1);
    EXPECT_TRUE(h.game_run) << bullets;
    EXPECT_FALSE(h.isBlockControl) << bullets;
    EXPECT_TRUE(f.Rig().is_active);
    // Each loaded magazine now rides in its gun; the others were hidden with the hand.
    for (int slot = 0; slot < 5; ++slot) {
      const bool loaded = slot < guns;
      EXPECT_EQ(f.Magazine(slot).GetTransform().Parent(),
                loaded ? &f.Gun(slot) : h.magazinesTrans.Get());
      EXPECT_EQ(f.Shown(slot), loaded) << slot;
    }
  }
}

TEST(HandController, StepForwardAfterLoadingStartsFromTheRig) {
  RunFixture f;
  f.Collect(15);
  f.ReachReloadZone();
  f.w.RunFor(0.3);
  // The rig stopped a little behind the hand, as it does after following it along the track.
  Engine::Transform& rig = f.Rig().GetTransform();
  Engine::Transform& hand = f.Hand().GetTransform();
  glm::vec3 at = rig.LocalPosition();
  at.z = hand.LocalPosition().z - 0.25f;
  rig.SetLocalPosition(at);
  f.w.RunFor(LoadingTime(1) - 0.35);
  ASSERT_FALSE(f.Hand().game_run);
  // Both step forward from the rig's z: the hand by 1.0, the rig by 2.4.
  EXPECT_NEAR(hand.LocalPosition().z, at.z + 1.0f, 1e-4f);
  EXPECT_NEAR(rig.LocalPosition().z, at.z + 2.4f, 1e-4f);
}

TEST(HandController, EachGunPopsUpWhenItsMagazineGoesIn) {
  RunFixture f;
  f.Collect(35);
  f.ReachReloadZone();
  const float y0 = f.Gun(0).LocalPosition().y;
  // Slot 0's push starts at 0.25 s; its gun rises from 0.65 s to the top at 1.15 s and is back
  // down at 1.65 s.
  float top = y0;
  double topAt = 0.0;
  for (int frame = 1; frame <= 108; ++frame) {
    f.w.RunFrames(1);
    if (f.Gun(0).LocalPosition().y > top) {
      top = f.Gun(0).LocalPosition().y;
      topAt = frame / 60.0;
    }
    EXPECT_NEAR(f.Gun(1).LocalPosition().y, y0, 1e-4f);
  }
  EXPECT_NEAR(top, y0 + 0.5f, 1e-3f);
  EXPECT_NEAR(topAt, 1.15, 0.07);
  EXPECT_NEAR(f.Gun(0).LocalPosition().y, y0, 1e-3f);
  // The camera's close-up of slot 1 begins at 1.95 s and glides on from 2.35 s.
  f.w.RunFor(0.52);
  EXPECT_NEAR(f.Rig().camTrans->LocalPosition().x, CamFollow::beginMagazinePos[1].x, 0.01f);
}

TEST(HandController, TypeOneGunThreeTakesItsMagazineFromTheRight) {
  RunFixture f([](DataCore::DataBaseManager& data) {
    data.SetUnlockedGunValue(1, 3, 1);
    data.SetIndexOfChoosedGun(1, 3);
  });
  f.Collect(15);
  f.ReachReloadZone();
  // The raised path ends 1.0 s after the push began (0.25 + 0.4 s), right above the gun; then
  // the magazine goes in.
  const glm::vec3 above = f.Gun(0).Position() + glm::vec3(-0.2f, 0.5f, 0.35f);
  float closest = 1e9f;
  double closestAt = 0.0;
  for (int frame = 1; frame <= 100; ++frame) {
    f.w.RunFrames(1);
    const float d = glm::length(f.Magazine(0).GetTransform().Position() - above);
    if (d < closest) {
      closest = d;
      closestAt = frame / 60.0;
    }
  }
  EXPECT_LT(closest, 1e-3f);
  EXPECT_NEAR(closestAt, 1.65, 0.07);
  // In place by 1.9 s, before the loaded magazine moves over to its gun at 2.0 s.
  f.w.RunFor(0.25);
  const glm::vec3 point = f.Row().GetMagazinePoint(0)->LocalPosition();
  const glm::vec3 local = f.Magazine(0).GetTransform().LocalPosition();
  EXPECT_NEAR(local.x, point.x, 1e-3f);
  EXPECT_NEAR(local.y, point.y, 1e-3f);
  EXPECT_NEAR(local.z, point.z, 1e-3f);
}

TEST(GunsMoverController, FiringRowIsCentredOnTheHand) {
  struct Case {
    int bullets;
    std::vector<float> xs;
  };
  const Case cases[] = {{15, {0.0f}}, {35, {-0.1f, 0.1f}}, {72, {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f}}};
  for (const Case& c : cases) {
    RunFixture f;
    f.Collect(c.bullets);
    f.ReachReloadZone();
    const int guns = static_cast<int>(c.xs.size());
    f.w.RunFor(LoadingTime(guns) + 0.05);
    for (int k = 0; k < guns; ++k) {
      EXPECT_NEAR(f.Gun(k).LocalPosition().x, c.xs[k], 1e-3f) << c.bullets << " gun " << k;
      EXPECT_EQ(f.Gun(k).LocalScale(), glm::vec3(1.0f));
      EXPECT_EQ(f.Gun(k).Parent(), f.Row().gunsPool.Get());
    }
    // The unloaded guns stay on the track while the hand moves on.
    for (int k = guns; k < 5; ++k) {
      const glm::vec3 before = f.Gun(k).Position();
      f.w.RunFor(0.2);
      EXPECT_EQ(f.Gun(k).Parent(), &f.Row().GetTransform());
      EXPECT_EQ(f.Gun(k).Position(), before);
    }
    f.Hand().StopShooting();
  }
}

TEST(GunsMoverController, FinishLineClosesFiveGunsUp) {
  RunFixture f;
  f.Collect(72);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(5) + 0.05);
  bool done = false;
  f.Hand().GunsCloser([&done] { done = true; });
  f.w.RunFor(0.26);
  const float xs[] = {-0.18f, -0.09f, 0.0f, 0.09f, 0.18f};
  for (int k = 0; k < 5; ++k)
    EXPECT_NEAR(f.Gun(k).LocalPosition().x, xs[k], 1e-4f);
  EXPECT_FALSE(done);
  f.w.RunFor(0.05);
  EXPECT_TRUE(done);
  f.Hand().StopShooting();
}

TEST(GunsMoverController, RowLayoutRule) {
  using Row = GamePlay::GunsMoverController;
  EXPECT_FLOAT_EQ(Row::RowPositionX(0, 1, 0.2f), 0.0f);
  EXPECT_FLOAT_EQ(Row::RowPositionX(0, 4, 0.2f), -0.3f);
  EXPECT_FLOAT_EQ(Row::RowPositionX(3, 4, 0.2f), 0.3f);
  EXPECT_FLOAT_EQ(Row::RowPositionX(2, 3, 0.09f), 0.09f);
}

}  // namespace
