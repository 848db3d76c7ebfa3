/*
 * Checks the pools that the track draws from: how full they start, how objects are taken and
 * returned, and when each pool is topped up. Taking does not reserve anything: a getter offers a
 * hidden object, and the caller must show it before asking for another. Groups are pooled by size,
 * with size n at index n - 1. Destroyed objects leave their pool only when the world steps, so the
 * tests run a frame between destroying and counting.
 */
#include "game/track/ObjectPoolingController.h"

#include "game/track/FreeBulletsController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::ObjectPoolingController;
using TrackTest::ShownChildren;
using TrackTest::TrackFixture;

TEST(ObjectPoolingController, FilledWhenCreated) {
  TrackFixture f;
  ObjectPoolingController& pools = f.Pools();
  // Brings back what a built track has taken, so that the counts below are those of full pools.
  f.Map().ClearMap();
  EXPECT_TRUE(pools.isPoolingCompleted);
  EXPECT_EQ(ObjectPoolingController::instance->Get(), &pools);
  EXPECT_EQ(pools.bullets->ChildCount(), 20);
  EXPECT_EQ(ShownChildren(*pools.bullets), 0);
  EXPECT_EQ(pools.bulletBoards->ChildCount(), 20);
  ASSERT_EQ(pools.freeBullets.size(), 6u);
  for (std::size_t k = 0; k < pools.freeBullets.size(); ++k) {
    EXPECT_EQ(pools.freeBullets[k]->ChildCount(), 10) << "kind " << k;
    auto* group = pools.freeBullets[k]
                      ->GetChild(0)
                      .GetGameObject()
                      .GetComponent<GamePlay::FreeBulletsController>();
    EXPECT_EQ(group->bullets.size(), k + 1) << "kind " << k;
  }
  // Fired bullets are not made in advance; their slots stay empty until SpawnFylingBullet is
  // called.
  for (const auto& slot : pools.flyingBullets)
    EXPECT_EQ(slot->ChildCount(), 0);
}

TEST(ObjectPoolingController, TakingChangesNothingUntilShown) {
  TrackFixture f;
  ObjectPoolingController& pools = f.Pools();
  Engine::GameObject* first = pools.GetFreeBullet(2);
  EXPECT_EQ(pools.GetFreeBullet(2), first);
  first->SetActive(true);
  EXPECT_NE(pools.GetFreeBullet(2), first);
  // An index beyond the six kinds gives null instead of reading past the end.
  EXPECT_EQ(pools.GetFreeBullet(99), nullptr);
}

TEST(ObjectPoolingController, ReturnedGroupGoesToThePoolOfItsSize) {
  TrackFixture f;
  ObjectPoolingController& pools = f.Pools();
  Engine::GameObject* group = pools.GetFreeBullet(2);  // three bullets
  // Placed under the wrong pool first, to show that the number of bullets decides where it goes
  // and not its present parent.
  group->GetTransform().SetParent(pools.freeBullets[0].Get(), true);
  group->SetActive(true);
  pools.FreeBulletMoveIntoPool(*group);
  EXPECT_EQ(group->GetTransform().Parent(), pools.freeBullets[2].Get());
  EXPECT_FALSE(group->ActiveSelf());
}

TEST(ObjectPoolingController, TopUps) {
  TrackFixture f;
  ObjectPoolingController& pools = f.Pools();
  Engine::World& world = f.World();
  f.Map().ClearMap();

  // Fired bullets: slots holding 0, 50 and 49.
  pools.SpawnFylingBullet(2);
  const int removed[3] = {100, 50, 51};
  for (std::size_t slot = 0; slot < 3; ++slot) {
    // Counting up works only because destroyed children keep their places until the next frame;
    // otherwise the indices would shift during the loop.
    for (int i = 0; i < removed[slot]; ++i)
      world.Destroy(pools.flyingBullets[slot]->GetChild(i).GetGameObject());
  }
  f.w.RunFrames(1);
  pools.SpawnFylingBullet(2);
  EXPECT_EQ(pools.flyingBullets[0]->ChildCount(), 100);
  EXPECT_EQ(pools.flyingBullets[1]->ChildCount(), 50);
  // Fewer than 50 earns a full batch of 100, so 49 becomes 149 while exactly 50 is left alone.
  EXPECT_EQ(pools.flyingBullets[2]->ChildCount(), 149);
  EXPECT_EQ(pools.flyingBullets[3]->ChildCount(), 0);

  // Boards: 19 gain 20; 20 gain none.
  world.Destroy(pools.bulletBoards->GetChild(0).GetGameObject());
  f.w.RunFrames(1);
  pools.SpawnMoreBulletBoard();
  EXPECT_EQ(pools.bulletBoards->ChildCount(), 39);
  pools.SpawnMoreBulletBoard();
  EXPECT_EQ(pools.bulletBoards->ChildCount(), 39);

  // Groups: 4 back up to 10; 12 stay 12.
  for (int i = 0; i < 6; ++i)
    world.Destroy(pools.freeBullets[0]->GetChild(i).GetGameObject());
  // New groups of two raise index 1 above its usual 10, to show that a top-up never trims.
  for (int i = 0; i < 2; ++i)
    pools.FreeBulletMoveIntoPool(*Engine::Resources::Instantiate("Track/FreeBullets/2"));
  f.w.RunFrames(1);
  ASSERT_EQ(pools.freeBullets[0]->ChildCount(), 4);
  ASSERT_EQ(pools.freeBullets[1]->ChildCount(), 12);
  pools.SpawnMoreFreeBullet();
  EXPECT_EQ(pools.freeBullets[0]->ChildCount(), 10);
  EXPECT_EQ(pools.freeBullets[1]->ChildCount(), 12);
}

}  // namespace
