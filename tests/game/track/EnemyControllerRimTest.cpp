/*
 * Checks that the skin's rim light rises and falls with the hit flash, and that RimOf, which turns
 * the fresnel value into a rim value, keeps its result between 0.25 and 2.45.
 */
#include <gtest/gtest.h>

#include "game/track/EnemyController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::EnemyController;

TEST(EnemyController, TheRimLightFollowsTheHitFlash) {
  TrackTest::TrackFixture f;
  Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::ENEMY);
  auto& enemy = *go->GetComponent<EnemyController>();
  enemy.myHeal = 100;
  enemy.Init();
  f.w.RunFrames(1);
  const Engine::Material& skin = enemy.mySkin->GetMaterial();
  EXPECT_FLOAT_EQ(skin.rim, 0.25f);

  enemy.ChangeSkin();
  // Reads the rim in the middle of the flash, where it must match the fresnel value of that same
  // moment. After 0.2 s more the flash is over.
  f.w.RunFor(0.1);
  EXPECT_FLOAT_EQ(skin.rim, EnemyController::RimOf(skin.GetFloat("_AdjustFresnel")));
  EXPECT_GT(skin.rim, 2.0f);
  f.w.RunFor(0.2);
  EXPECT_FLOAT_EQ(skin.rim, 0.25f);

  // Out-of-range values stay within the rest and the peak.
  EXPECT_FLOAT_EQ(EnemyController::RimOf(0.0f), 0.25f);
  // The peak fresnel value gives 2.45, and 50 is held at the same 2.45.
  EXPECT_FLOAT_EQ(EnemyController::RimOf(EnemyController::FRESNEL_FLASH), 2.45f);
  EXPECT_FLOAT_EQ(EnemyController::RimOf(50.0f), 2.45f);
}

}  // namespace
