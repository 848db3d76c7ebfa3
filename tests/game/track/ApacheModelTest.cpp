#include "game/track/ApacheModel.h"

#include "game/services/SDKManager.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using TrackTest::TrackFixture;

constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
constexpr glm::vec3 HIT{0.0f, 0.8f, -20.0f};

TEST(ApacheModel, BulletsVanishAndTheGunsWin) {
  TrackFixture f;
  Engine::Resources::Instantiate(GamePlay::TrackScene::APACHE)->GetTransform().SetPosition(AT);
  GamePlay::FlyingBullet& bullet = f.Bullet(HIT, 1000);
  f.Contact();
  EXPECT_TRUE(f.InPool(bullet));
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));
  EXPECT_EQ(f.ui->resultRequestCount, 0);

  f.hand->StartRun();
  f.hand->totalBullets = 35;
  // The whole row arrives in one physics step.
  for (const float x : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f})
    f.Probe("Gun", HIT + glm::vec3(x, 0, 0));
  f.Contact();
  EXPECT_FALSE(f.hand->game_run);
  EXPECT_TRUE(f.hand->isBlockControl);
  EXPECT_FALSE(f.hand->camFollower->is_active);
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Win);
  EXPECT_EQ(f.ui->lastResultValue, 35);
  EXPECT_TRUE(QuorvaneSDK::SDKManager::SentAFEvents().empty());
}

}  // namespace
