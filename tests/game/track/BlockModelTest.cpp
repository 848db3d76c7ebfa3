/*
 * Covers the blocks that bar the track: bullets wear them down until they break and pay, and a gun
 * that reaches a standing one ends the run. Blocks are taken from the map the fixture built, and
 * they are hit either through real contacts (a bullet or a "Gun" probe, then a physics step) or by
 * calling HealthLoss directly. Outcomes are read from the block itself, the saved data, the result
 * screen requests and the events sent.
 */
#include "game/track/BlockModel.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/services/SDKManager.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::BlockModel;
using TrackTest::TrackFixture;

// The line picks a row in the map's blockLines and the index a child of that row. Both must exist,
// as the result is dereferenced without a check.
BlockModel& Block(TrackFixture& f, std::size_t line, int index) {
  return *f.Map().blockLines[line]->GetChild(index).GetGameObject().GetComponent<BlockModel>();
}

// Lifts the point 0.3 above the block's origin so that bullets and probes placed there overlap its
// collider.
glm::vec3 Centre(BlockModel& block) {
  return block.GetTransform().Position() + glm::vec3(0, 0.3f, 0);
}

/// The run is going with the guns firing.
void Running(TrackFixture& f, int totalBullets) {
  f.hand->StartRun();
  // Written after StartRun, so the count given here stands whatever the start does to it.
  f.hand->totalBullets = totalBullets;
}

TEST(BlockModel, BulletsWearItDownAndItPaysOnce) {
  TrackFixture f;
  BlockModel& block = Block(f, 0, 1);
  block.myHeal = 30;
  block.myMoney = 25;
  // Init copies myHeal into the working _heal, so both fields must be set before it.
  block.Init(0);
  f.Data().SetMoney(100);

  f.Bullet(Centre(block), 20);
  f.Contact();
  // 30 less 20 leaves 10. The money stays at 100, since a hit that does not break the block pays
  // nothing.
  EXPECT_EQ(block._heal, 10);
  EXPECT_EQ(block.healTxt->text, "10");
  EXPECT_TRUE(block.hitVFX->GetGameObject().ActiveSelf());
  EXPECT_EQ(f.Data().GetMoney(), 100);

  GamePlay::FlyingBullet& second = f.Bullet(Centre(block), 20);
  f.Contact();
  // The second 20 meets only 10 left, and health stops at 0 instead of going to -10.
  EXPECT_EQ(block._heal, 0);
  EXPECT_EQ(block.healTxt->text, "0");
  EXPECT_TRUE(f.InPool(second));
  EXPECT_EQ(f.Data().GetMoney(), 125);
  EXPECT_TRUE(f.sound->CheckPlayingSound("Collect_money"));
  // The block's own object stays active after breaking so that the money smoke can play. Only its
  // collider, its first child and its canvas go off.
  EXPECT_FALSE(block.GetGameObject().GetComponent<Engine::BoxCollider>()->IsEnabled());
  EXPECT_FALSE(block.GetTransform().GetChild(0).GetGameObject().ActiveSelf());
  EXPECT_FALSE(block.canvasGO->ActiveSelf());
  EXPECT_TRUE(block.moneySmokeVFX->GetGameObject().ActiveSelf());

  // Broken: further bullets pass; the block disappears 1.6 s after breaking.
  GamePlay::FlyingBullet& third = f.Bullet(Centre(block), 20);
  f.Contact();
  EXPECT_FALSE(f.InPool(third));
  EXPECT_EQ(f.Data().GetMoney(), 125);
  EXPECT_TRUE(block.GetGameObject().ActiveSelf());
  f.w.RunFor(1.6);
  EXPECT_FALSE(block.GetGameObject().ActiveSelf());

  // The next build stands it up again.
  f.Map().SetupMap(f.Data().GetFixedLevelData(1));
  EXPECT_TRUE(block.GetGameObject().ActiveSelf());
  // Health is back at the 30 set in myHeal above, since breaking wears down only _heal.
  EXPECT_EQ(block._heal, 30);
  EXPECT_TRUE(block.GetGameObject().GetComponent<Engine::BoxCollider>()->IsEnabled());
}

TEST(BlockModel, ZeroDamageStillCountsAsAHit) {
  TrackFixture f;
  BlockModel& block = Block(f, 0, 0);
  // Read from the block instead of being written as a number, because the health comes from the
  // track's data.
  const int health = block._heal;
  const int vibrations = f.Vibrations();
  GamePlay::FlyingBullet& bullet = f.Bullet(Centre(block), 0);
  f.Contact();
  EXPECT_EQ(block._heal, health);
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));
  // Zero damage still gives the sound, the vibration and the bullet's return to the pool. Only the
  // health and the hit effect are left alone.
  EXPECT_EQ(f.Vibrations(), vibrations + 1);
  EXPECT_TRUE(f.InPool(bullet));
  EXPECT_FALSE(block.hitVFX->GetGameObject().ActiveSelf());
}

// A block under steady fire pulses while it is hit and stops soon after, however many bullets
// struck it: hits do not queue pulses that would play on (and be kept) long after the fire ends.
TEST(BlockModel, HitsWhileItPulsesQueueNoMorePulses) {
  TrackFixture f;
  BlockModel& block = Block(f, 0, 1);
  // Enough health that the 1000 single-point hits below cannot break the block, which would end
  // the pulses for another reason.
  block.myHeal = 100000;
  block.Init(0);
  f.w.RunFrames(2);
  Engine::TweenManager& tweens = f.World().Tweens();
  // Other tweens may already be running, so the limit is measured from this count and not from 0.
  const std::size_t idle = tweens.ActiveCount();
  for (int i = 0; i < 500; ++i)
    block.HealthLoss(1);
  // 500 hits within one frame may add at most two tweens. One pulse queued per hit would add
  // hundreds.
  EXPECT_LE(tweens.ActiveCount(), idle + 2);
  f.w.RunFor(2.0);
  // The pulse must bring the scale back to exactly its resting size, without drift from the many
  // hits.
  EXPECT_NEAR(block.GetTransform().LocalScale().x, 1.0f, 1e-4f);
  // Now one hit per frame for 500 frames, over 8 s at 60 frames a second, so pulses end and start
  // again while the fire goes on.
  for (int i = 0; i < 500; ++i) {
    block.HealthLoss(1);
    f.w.RunFrames(1);
  }
  EXPECT_LE(tweens.ActiveCount(), idle + 2);
  EXPECT_EQ(block._heal, 100000 - 1000);
}

TEST(BlockModel, HighScoreOnlyRises) {
  TrackFixture f;
  f.Data().SetHighscoreBlock(2);
  BlockModel& deep = Block(f, 4, 2);
  deep.HealthLoss(deep._heal);
  // The score is the index of the row whose block broke: row 4 beats the stored 2, and row 1 later
  // leaves the 4 in place.
  EXPECT_EQ(f.Data().GetHighscoreBlock(), 4);
  BlockModel& near = Block(f, 1, 0);
  // Damage 50 beyond what is left still ends at 0.
  near.HealthLoss(near._heal + 50);
  EXPECT_EQ(near._heal, 0);
  EXPECT_EQ(f.Data().GetHighscoreBlock(), 4);
}

TEST(BlockModel, GunAtAStandingBlockEndsTheRun) {
  struct Case {
    int totalBullets;
    CoreUI::UIManager::ResultScreen screen;
    int value;
  };
  // Bullets collected decide the screen. With 40 the run is won and the value shown is 40; with 0
  // it is lost and the value is the current level, 3.
  for (const Case c : {Case{40, CoreUI::UIManager::ResultScreen::Win, 40},
                       Case{0, CoreUI::UIManager::ResultScreen::Lose, 3}}) {
    TrackFixture f;
    f.Data().SetCurrentLevel(3);
    Running(f, c.totalBullets);
    BlockModel& block = Block(f, 0, 1);
    f.Probe("Gun", Centre(block));
    f.Contact();
    EXPECT_FALSE(f.hand->game_run);
    EXPECT_TRUE(f.hand->isBlockControl);
    EXPECT_FALSE(f.hand->camFollower->is_active);
    // The collider goes off, so the same block cannot be touched a second time.
    EXPECT_FALSE(block.GetGameObject().GetComponent<Engine::BoxCollider>()->IsEnabled());
    EXPECT_EQ(f.ui->resultRequestCount, 1);
    EXPECT_EQ(f.ui->lastResultScreen, c.screen);
    EXPECT_EQ(f.ui->lastResultValue, c.value);
    const auto& events = QuorvaneSDK::SDKManager::SentAFEvents();
    // Calling back() on an empty list is undefined, so the test stops here if no event was sent.
    ASSERT_FALSE(events.empty());
    // The event carries the level's number and is sent for the lost case as well as the won one.
    EXPECT_EQ(events.back(), "completed_level_3");
    // Ending the run does not advance the level by itself.
    EXPECT_EQ(f.Data().GetCurrentLevel(), 3);
  }
}

TEST(BlockModel, TwoBlocksReachedAtOnceEndTheRunOnce) {
  TrackFixture f;
  Running(f, 12);
  f.Probe("Gun", Centre(Block(f, 0, 0)));
  f.Probe("Gun", Centre(Block(f, 0, 1)));
  f.Contact();
  // Both blocks are touched in the same physics step, so the first to be handled must keep the
  // second from asking for another result or sending another event.
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  EXPECT_EQ(QuorvaneSDK::SDKManager::SentAFEvents().size(), 1u);
}

TEST(BlockModel, BrokenBlockDoesNotStopTheGuns) {
  TrackFixture f;
  Running(f, 20);
  BlockModel& broken = Block(f, 0, 1);
  broken.HealthLoss(broken._heal);
  f.Probe("Gun", Centre(broken));
  f.Contact();
  EXPECT_TRUE(f.hand->game_run);
  EXPECT_EQ(f.ui->resultRequestCount, 0);
  // A standing block in the next row does end the run, which shows that the probe works and that
  // the first block let the guns through because it was broken.
  f.Probe("Gun", Centre(Block(f, 1, 1)));
  f.Contact();
  EXPECT_EQ(f.ui->resultRequestCount, 1);
}

}  // namespace
