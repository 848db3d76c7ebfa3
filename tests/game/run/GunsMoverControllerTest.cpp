/*
 * Checks the gun row from display to firing: layout, shot timing, recoil, and bullets leaving and
 * rejoining their pools. Most firing tests share one path: Collect() fills magazines,
 * ReachReloadZone() starts the loading, LoadingTime() gives the wait until the first shot, and
 * InFlight() counts what is in the air. The small extra waits place each check just after an event
 * is due.
 */
#include "game/run/GunsMoverController.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/run/FlyingBullet.h"
#include "game/run/GunModel.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

// Gives 3.03 s for one gun and 9.83 s for five, counted from the reload zone to the first shot.
double LoadingTime(int guns) {
  return 0.25 + 1.7 * guns + 0.05 + 0.5 + 0.53;
}

// Bullets of `slot` out of their pool (flying).
int InFlight(RunFixture& f, int slot) {
  int n = 0;
  // A fired bullet hangs under flyingBulletsTrans and a spent one goes back under its pool, so
  // this walk leaves out the pooled ones.
  for (Engine::Transform* child : f.Hand().flyingBulletsTrans->Children()) {
    auto* bullet = child->GetGameObject().GetComponent<GamePlay::FlyingBullet>();
    if (bullet && bullet->type == slot && child->GetGameObject().ActiveSelf()) ++n;
  }
  return n;
}

TEST(GunsMoverController, DisplayRowWidensForGunFiveOfTypeThree) {
  RunFixture plain;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(plain.Gun(i).LocalPosition().x,
                    GamePlay::GunsMoverController::DEFAULT_GUN_POSX[i]);
    EXPECT_FLOAT_EQ(plain.Hand().distanceDefaultGun[i], 0.0f);
  }
  RunFixture wide([](DataCore::DataBaseManager& data) {
    data.SetUnlockedGunValue(3, 5, 1);
    // Type and gun number count from 1, slots and colliders from 0: type 3 is slot 2, and number 5
    // is colliders[4].
    data.SetIndexOfChoosedGun(3, 5);
  });
  const float xs[] = {-0.7f, -0.45f, 0.0f, 0.45f, 0.8f};
  const float shifts[] = {-0.1f, -0.15f, 0.0f, 0.101f, 0.0f};
  const float scales[] = {1.6f, 1.2f, 1.2f, 1.6f, 1.6f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(wide.Gun(i).LocalPosition().x, xs[i]);
    EXPECT_NEAR(wide.Hand().distanceDefaultGun[i], shifts[i], 1e-5f);
    EXPECT_FLOAT_EQ(wide.Gun(i).LocalScale().x, scales[i]);
  }
  // Each gun shows the model and the collider of its chosen number only.
  auto* model = wide.Gun(2).GetGameObject().GetComponent<GamePlay::GunModel>();
  EXPECT_EQ(model->myCollider.Get(), model->colliders[4].Get());
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(model->colliders[k]->ActiveSelf(), k == 4);
}

TEST(GunsMoverController, EachGunFiresAtItsOwnDelay) {
  RunFixture f;
  // Nothing on the track to catch the bullets: every shot stays in the air.
  f.Hand().ClearMap();
  f.Collect(72);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(5) + 0.02);
  // Within 1.2 s of flight nothing has timed out yet: every shot is still in the air.
  f.w.RunFor(0.95);
  // The 0.97 is the 0.02 s and 0.95 s run since firing began. Slot 0 waits 0.6 s between shots, so
  // floor(0.97 / 0.6) = 1 and it has fired twice.
  const int expected[] = {2, 6, 3, 4, 2};  // 1 + floor(0.97 / delay)
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(InFlight(f, slot), expected[slot]) << slot;
  f.Hand().StopShooting();
}

TEST(GunsMoverController, FireRateUpgradeTakesEffectAtTheNextShot) {
  RunFixture f;
  f.Hand().ClearMap();
  f.Collect(15);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(1) + 0.02);
  EXPECT_EQ(InFlight(f, 0), 1);
  f.Hand().mulAttackSpeed = 2.0f;
  // The shot in flight keeps its 0.6 s; from then on every 0.3 s.
  f.w.RunFor(0.65);
  // This is 0.67 s after the first shot, and the second came at 0.6 s. The third follows at 0.9 s,
  // before the next check at 0.97 s.
  EXPECT_EQ(InFlight(f, 0), 2);
  f.w.RunFor(0.3);
  EXPECT_EQ(InFlight(f, 0), 3);
  f.Hand().StopShooting();
}

TEST(GunsMoverController, AMultiplierOfZeroOrBelowHoldsFire) {
  RunFixture f;
  f.Collect(15);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(1) + 0.02);
  const int fired = InFlight(f, 0);
  for (const float mul : {0.0f, -0.5f}) {
    f.Hand().mulAttackSpeed = mul;
    f.w.RunFor(1.0);
    // Earlier bullets may leave the air meanwhile, so the count can fall but must not rise.
    EXPECT_LE(InFlight(f, 0), fired) << mul;
  }
  f.Hand().mulAttackSpeed = 1.0f;
  // More than 2 s have passed, longer than a bullet flies, so one in the air now shows that firing
  // resumed without a full 0.6 s wait.
  f.w.RunFor(0.1);
  EXPECT_GE(InFlight(f, 0), 1);
  f.Hand().StopShooting();
}

TEST(GunsMoverController, RecoilFillsTheShotPeriod) {
  RunFixture f;
  auto* gun = f.Gun(1).GetGameObject().GetComponent<GamePlay::GunModel>();
  gun->PlayAnim(0.18f);
  f.w.RunFor(0.03 + 0.075);
  EXPECT_NEAR(f.Gun(1).LocalEulerAngles().x, 10.0f, 0.5f);
  f.w.RunFor(0.08);
  const float x = f.Gun(1).LocalEulerAngles().x;
  // Euler angles wrap, so a gun back at rest may read just above 0 or just below 360.
  EXPECT_TRUE(x < 0.5f || x > 359.5f) << x;
}

TEST(FlyingBullet, FliesStraightAndTimesOutIntoItsPool) {
  RunFixture f;
  f.Collect(15);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(1) + 0.01);
  f.Hand().StopShooting();
  ASSERT_EQ(InFlight(f, 0), 1);
  GamePlay::FlyingBullet* bullet = nullptr;
  for (Engine::Transform* child : f.Hand().flyingBulletsTrans->Children()) {
    if (child->GetGameObject().ActiveSelf()) {
      bullet = child->GetGameObject().GetComponent<GamePlay::FlyingBullet>();
    }
  }
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->myDamage, 10);
  const float z0 = bullet->GetTransform().LocalPosition().z;
  f.w.RunFor(0.5);
  EXPECT_NEAR(bullet->GetTransform().LocalPosition().z - z0, 4.5f * 0.5f, 0.1f);
  // Brings the flight to about 1.23 s, just past the bullet's lifetime.
  f.w.RunFor(0.72);
  EXPECT_FALSE(bullet->GetGameObject().ActiveSelf());
  EXPECT_FALSE(bullet->isFlying);
  EXPECT_EQ(bullet->GetTransform().Parent(), f.Pools().flyingBullets[0].Get());
}

TEST(GunsMoverController, AnExhaustedPoolSkipsShotsButKeepsTheRhythm) {
  RunFixture f;
  f.Collect(15);
  f.ReachReloadZone();
  f.w.RunFor(LoadingTime(1) + 0.01);
  // Take every free bullet of slot 0 away.
  std::vector<Engine::GameObject*> taken;
  while (Engine::GameObject* b = f.Pools().GetFlyingBullet(0)) {
    // An inactive bullet counts as free, so without this the pool could hand out the same one
    // again and the loop would not end.
    b->SetActive(true);
    taken.push_back(b);
  }
  const int before = InFlight(f, 0);
  f.w.RunFor(0.65);
  EXPECT_EQ(InFlight(f, 0), before);
  Engine::GameObject* freed = taken.front();
  // The shot due at 0.6 s found no bullet. Freeing one lets the next beat at 1.2 s use it, which a
  // gun that had stopped at the miss would not do.
  freed->SetActive(false);
  f.w.RunFor(0.6);
  EXPECT_TRUE(freed->ActiveSelf());
  EXPECT_EQ(freed->GetTransform().Parent(), f.Hand().flyingBulletsTrans.Get());
  f.Hand().StopShooting();
}

}  // namespace
