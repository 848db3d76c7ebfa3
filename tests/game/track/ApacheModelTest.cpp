/*
 * Checks the helicopter on the track: how it takes bullets, how the guns win by reaching it, and
 * how its rotors turn. Each test places an instance at AT, and the contact test puts bullets and
 * "Gun" probes at HIT and lets one physics contact resolve. The rotor test measures the turning
 * over single frames and then stops game time.
 */
#include "game/track/ApacheModel.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Time.h"

#include "game/services/SDKManager.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using TrackTest::TrackFixture;

constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
// Raised 0.8 above AT, so that what is placed here touches the model's body and not just its
// origin.
constexpr glm::vec3 HIT{0.0f, 0.8f, -20.0f};

TEST(ApacheModel, BulletsVanishAndTheGunsWin) {
  TrackFixture f;
  Engine::Resources::Instantiate(GamePlay::TrackScene::APACHE)->GetTransform().SetPosition(AT);
  GamePlay::FlyingBullet& bullet = f.Bullet(HIT, 1000);
  f.Contact();
  EXPECT_TRUE(f.InPool(bullet));
  EXPECT_TRUE(f.sound->CheckPlayingSound("Shoot"));
  // A bullet, even one with 1000 damage, does not bring up a result.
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
  // Five guns touched in the same step, yet the result is requested once.
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Win);
  EXPECT_EQ(f.ui->lastResultValue, 35);
  // Unlike a standing block, the helicopter sends no event when it ends the run.
  EXPECT_TRUE(QuorvaneSDK::SDKManager::SentAFEvents().empty());
}

TEST(ApacheModel, RotorsTurnWhileTheGameRunsAndStopWhenItIsPaused) {
  TrackFixture f;
  Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::APACHE);
  go->GetTransform().SetPosition(AT);
  auto& apache = *go->GetComponent<GamePlay::ApacheModel>();
  ASSERT_TRUE(apache.rotor);
  ASSERT_TRUE(apache.tailRotor);
  f.w.RunFrames(1);
  // The main rotor turns about the vertical at rotorSpeed degrees a second, frame by frame.
  float turned = 0.0f;
  // The turn is summed over single frames because acos only yields 0 to 180 degrees, so one
  // reading at the end could hide a longer turn. At 900 degrees a second, for instance, each frame
  // adds 15 and ten frames add 150.
  glm::vec3 blade = apache.rotor->Right();
  for (int frame = 0; frame < 10; ++frame) {
    f.w.RunFrames(1);
    const glm::vec3 now = apache.rotor->Right();
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp.
    const float step = glm::degrees(std::acos(std::clamp(glm::dot(blade, now), -1.0f, 1.0f)));
    EXPECT_GT(step, 1.0f) << "frame " << frame;
    EXPECT_NEAR(now.y, 0.0f, 1e-4f) << "the blades stay level";
    turned += step;
    blade = now;
  }
  EXPECT_NEAR(turned, apache.rotorSpeed * 10.0f / 60.0f, 1.0f);
  const glm::vec3 tail = apache.tailRotor->Up();
  f.w.RunFrames(3);
  // A dot product of 0.999 is about 2.6 degrees, so the tail rotor must have turned by more than
  // that in three frames.
  EXPECT_LT(glm::dot(tail, apache.tailRotor->Up()), 0.999f);

  Engine::Time::SetTimeScale(0.0f);
  blade = apache.rotor->Right();
  f.w.RunFrames(5);
  EXPECT_NEAR(glm::dot(blade, apache.rotor->Right()), 1.0f, 1e-6f);
  // The time scale is set through a static call and not on the fixture, so it is put back rather
  // than left at 0 for whatever runs next.
  Engine::Time::SetTimeScale(1.0f);
}

}  // namespace
