/*
 * Checks how delivered bullets fill the five magazines in the hand, how a full one makes room for
 * the next, and how credit, delivery and the sign board's effect differ in time. The scene tests
 * build a fresh RunFixture, call IncreaseBullett, CountTotalBullets or FakeBulletsEffect on the
 * hand, then advance simulated time and read labels, shown bullets and positions. Animated results
 * settle only after enough frames have run, so the order of calls and waits matters.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "game/run/BulletsInMagazines.h"
#include "game/run/HandController.h"
#include "game/run/MagazineController.h"
#include "game/track/FreeBulletModel.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

int ShownBullets(GamePlay::MagazineController& magazine) {
  int shown = 0;
  for (const auto& bullet : magazine.bullets->bullets)
    if (bullet->GetGameObject().ActiveSelf()) ++shown;
  return shown;
}

// Compares axis by axis with a small tolerance, since a position reached by animation need not
// match its target bit for bit.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(HandController, ResetShowsAnEmptyFirstMagazineOnly) {
  RunFixture f;
  EXPECT_EQ(f.Label(), "0/15");
  EXPECT_EQ(f.Hand().gunIndex, 0);
  EXPECT_TRUE(f.Shown(0));
  EXPECT_EQ(ShownBullets(f.Magazine(0)), 0);
  for (int slot = 1; slot < 5; ++slot)
    EXPECT_FALSE(f.Shown(slot)) << slot;
  EXPECT_EQ(f.Hand().GetCurrentMagazine(), &f.Magazine(0));
  // Even a negative index must give slot 0, so callers still get a usable magazine.
  f.Hand().gunIndex = -1;
  EXPECT_EQ(f.Hand().GetCurrentMagazine(), &f.Magazine(0));
}

TEST(HandController, DeliveredBulletsFillMagazinesInSlotOrder) {
  struct Case {
    int delivered;
    int current;
    const char* label;
    int shownInCurrent;
  };
  // The slots hold 15, 20, 14, 18 and 5 bullets, 72 in all. So 40 delivered fill 15 + 20 and leave
  // 5 of 14 in slot 2, and 71 leave 4 of 5 in slot 4. Exactly 15 already moves on to an empty slot
  // 1, while the last slot stays current at 72 and the surplus of 100 is dropped.
  const Case cases[] = {{0, 0, "0/15", 0},  {7, 0, "7/15", 7}, {15, 1, "0/20", 0},
                        {40, 2, "5/14", 5}, {71, 4, "4/5", 4}, {72, 4, "5/5", 5},
                        {100, 4, "5/5", 5}};
  for (const Case& c : cases) {
    RunFixture f;
    // One bullet at a time, as the loose bullets land.
    for (int i = 0; i < c.delivered; ++i)
      f.Hand().IncreaseBullett(1);
    EXPECT_EQ(f.Hand().gunIndex, c.current) << c.delivered;
    EXPECT_EQ(f.Label(), c.label) << c.delivered;
    EXPECT_EQ(ShownBullets(f.Magazine(c.current)), c.shownInCurrent) << c.delivered;
    for (int slot = 0; slot < 5; ++slot) {
      EXPECT_EQ(f.Shown(slot), slot <= c.current) << c.delivered << " slot " << slot;
      if (slot < c.current) {
        EXPECT_EQ(ShownBullets(f.Magazine(slot)), HandController::amountBullets[slot]);
      }
    }
    EXPECT_EQ(f.Hand().isFullBullets, c.delivered >= 72) << c.delivered;
  }
}

TEST(HandController, AFullMagazineSlidesAsideAndTheNextPopsIn) {
  RunFixture f;
  f.Hand().IncreaseBullett(15);
  // The next magazine is current at once but starts at scale zero. It is partway grown after 0.25
  // s, and by 0.55 s both its growth and the slide of the full one have ended.
  EXPECT_EQ(f.Magazine(1).GetTransform().LocalScale(), glm::vec3(0.0f));
  f.w.RunFor(0.25);
  EXPECT_GT(f.Magazine(1).GetTransform().LocalScale().x, 0.3f);
  EXPECT_LT(f.Magazine(1).GetTransform().LocalScale().x, 1.0f);
  f.w.RunFor(0.3);
  EXPECT_EQ(f.Magazine(1).GetTransform().LocalScale(), glm::vec3(1.0f));
  ExpectNear(f.Magazine(0).GetTransform().LocalPosition(), HandController::completedPos[0]);
}

TEST(HandController, HundredBulletsInOneCallFillEverything) {
  RunFixture f;
  f.Hand().IncreaseBullett(100);
  f.w.RunFor(0.6);
  EXPECT_EQ(f.Label(), "5/5");
  EXPECT_TRUE(f.Hand().isFullBullets);
  EXPECT_EQ(f.Hand().totalBullets, 72);
  // Finished magazines queue with the newest first: slot 3 lies at completedPos[0] and slot 0 at
  // completedPos[3]. Slot 4 has no successor to make room for, so the loop leaves it out.
  for (int j = 0; j < 4; ++j) {
    ExpectNear(f.Magazine(j).GetTransform().LocalPosition(), HandController::completedPos[3 - j]);
  }
}

TEST(HandController, CreditRunsAheadOfDeliveryAndCaps) {
  RunFixture f;
  f.Hand().CountTotalBullets(70);
  EXPECT_FALSE(f.Hand().isFullBullets);
  f.Hand().FakeBulletsEffect(5, 10, nullptr);
  // 70 + 10 is capped at 72, and this credit alone sets isFullBullets. amountBullet stays 0
  // because nothing has been delivered yet.
  EXPECT_EQ(f.Hand().totalBullets, 72);
  EXPECT_TRUE(f.Hand().isFullBullets);
  EXPECT_EQ(f.Hand().amountBullet, 0);
}

TEST(HandController, SignBoardEffectSendsARowOfBulletsThenDeliversTheBonus) {
  struct Case {
    int board;
    std::vector<float> xs;
  };
  const Case cases[] = {{7, {-0.12f, 0.0f, 0.12f}}, {4, {-0.06f, 0.06f}}, {1, {0.0f}}};
  for (const Case& c : cases) {
    RunFixture f;
    Engine::GameObject* board = f.Pools().GetBulletBoard();
    ASSERT_NE(board, nullptr);
    board->SetActive(true);
    // A board of 7 shows 7 / 2 = 3 bullets and one of 4 shows 2; a board of 1 would round down to
    // 0, so at least one is shown.
    const int visual = std::max(1, c.board / 2);
    f.Hand().FakeBulletsEffect(visual, c.board, board);
    EXPECT_EQ(f.Hand().totalBullets, c.board);
    // Keeps each bullet's x from the first time it is seen, before later frames can move it. The
    // bullets start 0.1 s apart, so every frame is searched, and the entries end up in starting
    // order, which the comparison with c.xs relies on.
    std::vector<std::pair<Engine::GameObject*, float>> firstX;
    Engine::Transform& magazine = f.Magazine(0).GetTransform();
    for (int frame = 0; frame < 40; ++frame) {
      for (Engine::Transform* child : magazine.Children()) {
        Engine::GameObject* go = &child->GetGameObject();
        if (!go->GetComponent<GamePlay::FreeBulletModel>()) continue;
        bool known = false;
        for (const auto& [seenGo, x] : firstX)
          known = known || seenGo == go;
        if (!known) firstX.emplace_back(go, child->LocalPosition().x);
      }
      f.w.RunFrames(1);
    }
    std::vector<float> seen;
    for (const auto& entry : firstX)
      seen.push_back(entry.second);
    ASSERT_EQ(seen.size(), c.xs.size()) << c.board;
    for (std::size_t k = 0; k < seen.size(); ++k)
      EXPECT_NEAR(seen[k], c.xs[k], 1e-3f);
    // Bonus 0.35 s after the last visual bullet: 0.1 x (visual - 1) + 0.35 after the contact.
    RunFixture g;
    // The timing needs a second scene, because the first has already run 40 frames past its
    // contact.
    Engine::GameObject* other = g.Pools().GetBulletBoard();
    other->SetActive(true);
    g.Hand().FakeBulletsEffect(visual, c.board, other);
    // For a board of 7 this is 0.1 x 2 + 0.35 = 0.55 s. Looking at 0.52 s and 0.58 s brackets the
    // moment without depending on the exact frame.
    const double due = 0.1 * (visual - 1) + 0.35;
    g.w.RunFor(due - 0.03);
    EXPECT_EQ(g.Hand().amountBullet, 0) << c.board;
    g.w.RunFor(0.06);
    EXPECT_EQ(g.Hand().amountBullet, c.board) << c.board;
    EXPECT_FALSE(other->ActiveSelf());
    // The used board goes back under the pool's own parent, hidden.
    EXPECT_EQ(other->GetTransform().Parent(), g.Pools().bulletBoards.Get());
  }
}

TEST(HandController, ReloadAnimationReturnsToIdleAfterTheLastBullet) {
  RunFixture f;
  Engine::Animator* animator =
      f.Hand().hand->GetTransform().GetChild(0).GetGameObject().GetComponent<Engine::Animator>();
  ASSERT_NE(animator, nullptr);
  f.Hand().IncreaseBullett(1);
  EXPECT_EQ(animator->CurrentState(), "Reload");
  f.w.RunFor(0.3);
  // The wait for idle counts from the latest bullet: at 0.6 s, 0.3 s after this one, the hand
  // still reloads, and at 0.75 s it has stopped.
  f.Hand().IncreaseBullett(1);
  f.w.RunFor(0.3);
  EXPECT_EQ(animator->CurrentState(), "Reload");
  f.w.RunFor(0.15);
  EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST(HandController, SpecialMagazinePaths) {
  for (int type = 1; type <= 5; ++type) {
    for (int index = 1; index <= 5; ++index) {
      EXPECT_EQ(HandController::IsRightToCenterMagazine(type, index), type == 1 && index >= 3)
          << type << "/" << index;
      EXPECT_EQ(HandController::IsHighToLowMagazine(type, index),
                (type == 2 && index == 4) || (type == 3 && index == 5))
          << type << "/" << index;
    }
  }
}

}  // namespace
