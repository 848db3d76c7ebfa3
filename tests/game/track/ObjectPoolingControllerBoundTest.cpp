#include <gtest/gtest.h>

#include "game/run/MagazineController.h"
#include "game/track/FreeBulletModel.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/ObjectPoolingController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::ObjectPoolingController;
using TrackTest::TrackFixture;

// Loose bullets from the groups reach the magazines level after level; the single-bullet pool
// takes them in up to its limit and lets the rest go, so a long session does not pile them up.
TEST(ObjectPoolingController, StaysBoundedWhileLooseBulletsKeepArriving) {
  TrackFixture f;
  ObjectPoolingController& pools = f.Pools();
  Engine::Transform& magazine = f.hand->GetCurrentMagazine()->GetTransform();
  for (int i = 0; i < 3 * ObjectPoolingController::BULLETS_AT_MOST; ++i) {
    Engine::GameObject* group = pools.GetFreeBullet(0);
    ASSERT_NE(group, nullptr);
    Engine::GameObject& bullet =
        group->GetComponent<GamePlay::FreeBulletsController>()->bullets[0]->GetGameObject();
    // As a flight leaves it: under the magazine, shown, then back to the pool.
    bullet.GetTransform().SetParent(&magazine, true);
    pools.BulletMoveIntoPool(bullet);
    // The emptied group goes as the next clear would take it.
    f.World().Destroy(*group);
    f.World().Step();
    pools.SpawnMoreFreeBullet();
  }
  EXPECT_EQ(pools.bullets->ChildCount(), ObjectPoolingController::BULLETS_AT_MOST);
  for (const Engine::Transform* child : pools.bullets->Children())
    EXPECT_FALSE(child->GetGameObject().ActiveSelf());

  // What the bonus-bullet effect takes is still there and comes back while the pool has room.
  Engine::GameObject* taken = pools.GetBullet();
  ASSERT_NE(taken, nullptr);
  taken->GetTransform().SetParent(&magazine, true);
  taken->SetActive(true);
  pools.BulletMoveIntoPool(*taken);
  EXPECT_EQ(taken->GetTransform().Parent(), pools.bullets.Get());
  EXPECT_FALSE(taken->ActiveSelf());
  EXPECT_EQ(pools.bullets->ChildCount(), ObjectPoolingController::BULLETS_AT_MOST);
}

}  // namespace
