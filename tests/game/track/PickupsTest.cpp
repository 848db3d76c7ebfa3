// Sign boards, loose-bullet groups and the reload sign: what the hand's body meets on the track.

#include "game/track/BulletSignBoardModel.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/ReloadZoneSignModel.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::BulletSignBoardModel;
using GamePlay::FreeBulletsController;
using TrackTest::TrackFixture;

/// A track of one line: a group of `size` bullets, or a pair of boards.
void OneLine(TrackFixture& f, bool boards, int size, int left = 0, int right = 0) {
  // Level 1 supplies the enemy block. With boards, size is ignored; without them, left and right
  // are, and the group stands in the middle lane.
  if (boards) {
    f.Map().SetupMap(TrackFixture::Record(1, {2}, {}, {}, {left}, {right}));
  } else {
    f.Map().SetupMap(TrackFixture::Record(1, {1}, {size}, {1}));
  }
  f.w.RunFrames(1);
}

// A point 0.3 above the object's origin, where the tests place the probe so that it touches the
// pickup.
glm::vec3 WorldOf(const Engine::Transform& t) {
  return t.Position() + glm::vec3(0, 0.3f, 0);
}

// A board credits its whole value to totalBullets at the contact, while amountBullet rises only as
// the visual bullets arrive. Those are fewer than the value: 7 is carried by 3 and 4 by 2, and
// even 0 sends one.
TEST(BulletSignBoardModel, GrantsItsBonusThroughTheVisualBullets) {
  struct Case {
    int value;
    int visual;
  };
  for (const Case c : {Case{7, 3}, Case{1, 1}, Case{0, 1}, Case{4, 2}}) {
    TrackFixture f;
    // The right board's 30 differs from every case, so a grant from the wrong board would show in
    // the totals.
    OneLine(f, true, 0, c.value, 30);
    Engine::Transform& board = f.Map().bulletBoards->GetChild(0);
    f.Probe("Hand", WorldOf(board));
    f.Contact();
    EXPECT_FALSE(board.GetGameObject().ActiveSelf()) << c.value;
    EXPECT_EQ(f.hand->totalBullets, c.value) << c.value;
    EXPECT_EQ(f.hand->amountBullet, 0);
    // Visual bullets leave 0.1 s apart. For three, the last leaves at 0.2 s, and the extra 0.02 s
    // puts the count just after it.
    f.w.RunFor(0.1 * (c.visual - 1) + 0.02);
    // The pool starts with 20, so what is missing from it is what is in flight.
    EXPECT_EQ(20 - f.Pools().bullets->ChildCount(), c.visual) << c.value;
    f.w.RunFor(0.45);
    EXPECT_EQ(f.hand->amountBullet, c.value) << c.value;
    EXPECT_EQ(board.Parent(), f.Pools().bulletBoards.Get()) << c.value;
    f.w.RunFor(0.6);
    // The visual bullets are borrowed: after their flight all 20 are back.
    EXPECT_EQ(f.Pools().bullets->ChildCount(), 20) << c.value;
  }
}

TEST(BulletSignBoardModel, FullMagazinesPassThrough) {
  TrackFixture f;
  OneLine(f, true, 0, 10, 12);
  // Fills the credited total to its limit without delivering any bullet, so amountBullet stays 0
  // and would reveal a wrong delivery.
  f.hand->CountTotalBullets(f.hand->MAX_BULLLETS);
  Engine::Transform& board = f.Map().bulletBoards->GetChild(0);
  f.Probe("Hand", WorldOf(board));
  f.Contact();
  EXPECT_TRUE(board.GetGameObject().ActiveSelf());
  // Two seconds is far longer than a delivery takes, so a late one would be seen too.
  f.w.RunFor(2.0);
  EXPECT_EQ(f.hand->amountBullet, 0) << "nothing delivered";
}

TEST(FreeBulletsController, GroupCreditsAtOnceAndDeliversBulletByBullet) {
  TrackFixture f;
  OneLine(f, false, 3);
  Engine::Transform& groupT = f.Map().freeBullets->GetChild(0);
  auto* group = groupT.GetGameObject().GetComponent<FreeBulletsController>();
  f.Probe("Hand", WorldOf(groupT));
  // Contact lands within the next physics step; time from there.
  f.w.RunUntil([&] { return group->isCompleted; }, 1.0);
  EXPECT_EQ(f.hand->totalBullets, 3);
  EXPECT_EQ(f.hand->amountBullet, 0);
  const double t0 = f.World().GetTime().time;
  std::vector<double> arrivals;
  int seen = 0;
  f.w.RunUntil(
      [&] {
        // Looks once per frame and notes the time whenever the count has grown. Two bullets
        // landing in one frame would give one entry, and the size check below would fail.
        if (f.hand->amountBullet > seen) {
          seen = f.hand->amountBullet;
          arrivals.push_back(f.World().GetTime().time - t0);
        }
        return seen >= 3;
      },
      2.0);
  ASSERT_EQ(arrivals.size(), 3u);
  // The first bullet arrives after 0.5 s and the others 0.1 s apart; the tolerance of 0.04 allows
  // for whole frames.
  const double expected[3] = {0.5, 0.6, 0.7};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(arrivals[i], expected[i], 0.04) << "bullet " << i;
  // The empty group stays on the track until the next clear, which destroys it.
  EXPECT_TRUE(groupT.GetGameObject().ActiveSelf());
  // Unlike a board's visual bullets, these three belonged to the group. They join the
  // single-bullet pool on arrival: 20 + 3.
  EXPECT_EQ(f.Pools().bullets->ChildCount(), 23);
}

TEST(FreeBulletsController, FullMagazinesPassThrough) {
  TrackFixture f;
  OneLine(f, false, 2);
  f.hand->CountTotalBullets(f.hand->MAX_BULLLETS);
  Engine::Transform& groupT = f.Map().freeBullets->GetChild(0);
  f.Probe("Hand", WorldOf(groupT));
  f.Contact();
  EXPECT_FALSE(groupT.GetGameObject().GetComponent<FreeBulletsController>()->isCompleted);
  f.w.RunFor(2.0);
  EXPECT_EQ(f.hand->amountBullet, 0) << "nothing delivered";
}

TEST(ReloadZoneSignModel, StopsTheHandOncePerTrack) {
  TrackFixture f;
  // The run and the camera are started first, so that the checks below see them being stopped.
  f.hand->StartRun();
  f.hand->camFollower->start_follow();
  Engine::BoxCollider& sign = *f.Map().reloadSignCol;
  ASSERT_TRUE(sign.IsEnabled());
  Engine::GameObject& body =
      f.Probe("Hand", sign.GetTransform().Position() + glm::vec3(0, 0.5f, 0));
  f.Contact();
  EXPECT_FALSE(sign.IsEnabled());
  EXPECT_FALSE(f.hand->game_run);
  EXPECT_TRUE(f.hand->isBlockControl);
  EXPECT_FALSE(f.hand->camFollower->is_active);
  // No magazine was filled: the run is lost at once.
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Lose);
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  // Hiding and showing the body makes it enter the sign's place anew. The collider is off by then,
  // so no second result is requested.
  body.SetActive(false);
  f.Contact();
  body.SetActive(true);
  f.Contact();
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  // The next build arms it again.
  f.Map().SetupMap(f.Data().GetFixedLevelData(1));
  EXPECT_TRUE(sign.IsEnabled());
}

}  // namespace
