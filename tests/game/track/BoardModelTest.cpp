/*
 * Covers the upgrade boards: the face they show for their value, how bullets raise that value, and
 * what the guns gain or lose by taking one. MakeBoard places and initialises a board, then bullets
 * or a "Gun" probe touch it and a contact step applies the effect to the board or to the hand.
 */
#include "game/track/BoardModel.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "game/ui/SingleVFXController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::BoardModel;
using GamePlay::BoardType;
using TrackTest::TrackFixture;

// Type and value are set before Init because the label, the icon, the number and the red or green
// face all come from them.
BoardModel& MakeBoard(TrackFixture& f, BoardType type, int value, glm::vec3 at) {
  Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::UPGRADE_BOARD);
  go->GetTransform().SetPosition(at);
  auto& board = *go->GetComponent<BoardModel>();
  board.myType = type;
  board.myValue = value;
  board.Init();
  f.w.RunFrames(1);
  return board;
}

constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
constexpr glm::vec3 HIT{0.0f, 0.5f, -20.0f};

TEST(BoardModel, InitShowsTheFaceOfTheSign) {
  TrackFixture f;
  BoardModel& damage = MakeBoard(f, BoardType::Damage, -10, AT);
  EXPECT_EQ(damage.label->text, "DAMAGE");
  ASSERT_TRUE(damage.icon);
  EXPECT_EQ(damage.icon->path, "BoardIcon/Damage");
  EXPECT_EQ(damage.valueTxt->text, "-10");
  EXPECT_TRUE(damage.redGO->ActiveSelf());
  EXPECT_TRUE(damage.redVFX->ActiveSelf());
  EXPECT_FALSE(damage.greenGO->ActiveSelf());
  EXPECT_FALSE(damage.greenVFX->ActiveSelf());

  BoardModel& rate = MakeBoard(f, BoardType::FireRate, 0, AT + glm::vec3(0, 0, -5));
  EXPECT_EQ(rate.label->text, "FIRE RATE");
  EXPECT_EQ(rate.icon->path, "BoardIcon/FireRate");
  // Zero counts as a gain: it is written with a plus sign and shown on the green face, so only
  // negative values are red.
  EXPECT_EQ(rate.valueTxt->text, "+0");
  EXPECT_TRUE(rate.greenGO->ActiveSelf());
  EXPECT_FALSE(rate.redGO->ActiveSelf());
}

TEST(BoardModel, EveryBulletAddsThree) {
  TrackFixture f;
  BoardModel& board = MakeBoard(f, BoardType::Damage, -12, AT);
  for (int hit = 1; hit <= 5; ++hit) {
    GamePlay::FlyingBullet& bullet = f.Bullet(HIT, 50);
    f.Contact();
    EXPECT_TRUE(f.InPool(bullet)) << "hit " << hit;
    // Each hit adds 3 whatever the bullet's damage, here 50. From -12 the value goes -9, -6, -3,
    // 0, 3, so the face turns green at the fourth hit, when it reaches 0.
    EXPECT_EQ(board.currentValue, -12 + 3 * hit);
    EXPECT_EQ(board.greenGO->ActiveSelf(), hit >= 4) << "hit " << hit;
  }
  EXPECT_EQ(board.valueTxt->text, "+3");
  EXPECT_TRUE(board.hitVFX->GetGameObject().ActiveSelf());
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));

  f.Probe("Gun", HIT);
  f.Contact();
  EXPECT_FALSE(board.GetGameObject().ActiveSelf());
  // The guns take the value as it stands after the hits: +3 on the first slot's 10 gives 13, not
  // the -12 the board began with.
  EXPECT_EQ(f.hand->GetDamage(0), 13);
}

TEST(BoardModel, TakenByTheGuns) {
  TrackFixture f;
  auto* upgrade = f.hand->upgardeVFX.Get();
  ASSERT_NE(upgrade, nullptr);
  MakeBoard(f, BoardType::FireRate, 30, AT);
  f.Probe("Gun", HIT);
  f.Contact();
  // A board value of 30 gives a multiplier of 1.1, not 1.3, so the value is not read as a plain
  // percentage.
  EXPECT_FLOAT_EQ(f.hand->mulAttackSpeed, 1.1f);
  EXPECT_TRUE(upgrade->GetGameObject().ActiveSelf());

  // Placed 5 units further on, out of reach of the first probe, which is still where it was.
  BoardModel& damage = MakeBoard(f, BoardType::Damage, -10, AT + glm::vec3(0, 0, -5));
  f.Probe("Gun", HIT + glm::vec3(0, 0, -5));
  f.Contact();
  EXPECT_FALSE(damage.GetGameObject().ActiveSelf());
  // Slot 1's 10 would fall to 0; every bullet keeps at least 1.
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(f.hand->GetDamage(slot), std::max(HandController::MIN_BULLET_DAMAGE,
                                                HandController::bulletDmgDefault[slot] - 10));
}

}  // namespace
