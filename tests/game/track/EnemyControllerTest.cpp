/*
 * Follows an enemy on the track from hits to death to the money it drops, and shows what happens
 * when the guns run into it alive. MakeEnemy places one with a chosen health and reward. Bullets
 * and "Gun" probes then touch either the body or, once the enemy is dead, the drop, and the tests
 * read the skin's flash, the texts, the money and the state of the hand.
 */
#include "game/track/EnemyController.h"

#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyMoneyModel.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::EnemyController;
using TrackTest::TrackFixture;

constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
constexpr glm::vec3 BODY{0.0f, 0.6f, -20.0f};

EnemyController& MakeEnemy(TrackFixture& f, int health, int money) {
  Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::ENEMY);
  go->GetTransform().SetPosition(AT);
  auto& enemy = *go->GetComponent<EnemyController>();
  enemy.myHeal = health;
  enemy.myMoney = money;
  // Must follow the two assignments above, as the health shown and worked on is taken from them.
  enemy.Init();
  f.w.RunFrames(1);
  return enemy;
}

float Fresnel(EnemyController& e) {
  // This material value is 7 at rest and higher while a hit flashes, so it tells whether a flash
  // is running.
  return e.mySkin->GetMaterial().GetFloat("_AdjustFresnel");
}

TEST(EnemyController, BulletsWearItDownFlashingUntilItDies) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 45, 30);
  EXPECT_FLOAT_EQ(Fresnel(enemy), 7.0f);
  EXPECT_EQ(enemy.healTxt->text, "45");
  const char* shown[3] = {"30", "15", "0"};
  for (int hit = 0; hit < 3; ++hit) {
    GamePlay::FlyingBullet& bullet = f.Bullet(BODY, 15);
    f.Contact();
    EXPECT_EQ(enemy.healTxt->text, shown[hit]);
    EXPECT_TRUE(f.InPool(bullet));
    EXPECT_GT(Fresnel(enemy), 7.0f) << "hit " << hit;
    // Long enough for the flash to end, so the next hit must start a new one from the resting
    // value.
    f.w.RunFor(0.25);
    EXPECT_FLOAT_EQ(Fresnel(enemy), 7.0f) << "hit " << hit;
  }
  // Death swaps the body for the drop, while the enemy's own object stays to carry the drop and
  // the effects.
  EXPECT_FALSE(enemy.body->GetGameObject().ActiveSelf());
  EXPECT_TRUE(enemy.money->GetGameObject().ActiveSelf());
  EXPECT_FALSE(enemy.canvasGO->ActiveSelf());
  EXPECT_TRUE(enemy.deadVFX->GetGameObject().ActiveSelf());
  EXPECT_TRUE(enemy.hitVFX->GetGameObject().ActiveSelf());

  // Killed, not yet collected: no money. Driving into the drop pays once.
  f.Data().SetMoney(10);
  // Aimed at 0.3, lower than the body's 0.6, where the drop lies.
  f.Probe("Gun", AT + glm::vec3(0, 0.3f, 0));
  f.Contact();
  // 10 plus the reward of 30. The second probe finds the drop gone and the money stays at 40.
  EXPECT_EQ(f.Data().GetMoney(), 40);
  EXPECT_FALSE(enemy.money->GetGameObject().ActiveSelf());
  EXPECT_TRUE(enemy.moneyVFX->GetGameObject().ActiveSelf());
  f.Probe("Gun", AT + glm::vec3(0, 0.3f, 0));
  f.Contact();
  EXPECT_EQ(f.Data().GetMoney(), 40);
}

TEST(EnemyController, ZeroDamageChangesNothingButIsHeard) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 45, 30);
  const int vibrations = f.Vibrations();
  GamePlay::FlyingBullet& bullet = f.Bullet(BODY, 0);
  f.Contact();
  EXPECT_EQ(enemy._heal, 45);
  // With no damage there is no flash and no hit effect, but the sound, the vibration and the
  // bullet's return still happen.
  EXPECT_FLOAT_EQ(Fresnel(enemy), 7.0f);
  EXPECT_FALSE(enemy.hitVFX->GetGameObject().ActiveSelf());
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));
  EXPECT_EQ(f.Vibrations(), vibrations + 1);
  EXPECT_TRUE(f.InPool(bullet));
}

TEST(EnemyController, LivingEnemyPunchesTheHandBack) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 500, 0);
  f.hand->StartRun();
  const float startZ = f.hand->GetTransform().LocalPosition().z;
  // Set after StartRun, so that the distance measured below comes from the punch alone.
  f.hand->speed_player = 0.0f;  // only the punch moves the hand here
  Engine::GameObject& gun = f.Probe("Gun", BODY);
  f.Contact();
  EXPECT_FALSE(f.hand->game_run);
  EXPECT_TRUE(f.hand->isBlockControl);
  EXPECT_EQ(enemy.myAnim->LastTrigger(), "knock");
  f.w.RunFor(0.85);
  // The punch moves the hand back by exactly 1 unit, and by 0.85 s the run and the controls have
  // been given back.
  EXPECT_NEAR(f.hand->GetTransform().LocalPosition().z, startZ - 1.0f, 1e-4f);
  EXPECT_TRUE(f.hand->game_run);
  EXPECT_FALSE(f.hand->isBlockControl);
  EXPECT_EQ(enemy.myAnim->TriggerCount("idle"), 0);
  // The enemy's "idle" comes later than the hand's release: not yet sent at 0.85 s, sent once by
  // 1.15 s.
  f.w.RunFor(0.3);
  EXPECT_EQ(enemy.myAnim->TriggerCount("idle"), 1);
  // The enemy still stands: meeting it again punches again.
  gun.SetActive(false);
  f.Contact();
  gun.SetActive(true);
  f.Contact();
  EXPECT_EQ(enemy.myAnim->TriggerCount("knock"), 2);
}

}  // namespace
