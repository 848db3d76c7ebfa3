/*
 * Checks the line at the end of the race: the first gun to touch it draws the five guns close
 * together and switches the line off until the next track is built.
 */
#include "game/track/EndRaceModel.h"

#include "game/run/GunsMoverController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using TrackTest::TrackFixture;

TEST(EndRaceModel, GunsCloseUpOncePerTrack) {
  TrackFixture f;
  f.hand->gunIndex = 4;
  Engine::BoxCollider& line = *f.Map().endRaceCol;
  ASSERT_TRUE(line.IsEnabled());
  Engine::GameObject& gun = f.Probe("Gun", line.GetTransform().Position() + glm::vec3(0, 0.5f, 0));
  f.Contact();
  EXPECT_FALSE(line.IsEnabled());
  // Gives the guns time to slide into place before their positions are read.
  f.w.RunFor(0.3);
  // Spaced 0.09 apart around the middle gun: gun k stands at (k - 2) * 0.09, so gun 0 is at -0.18.
  const float xs[5] = {-0.18f, -0.09f, 0.0f, 0.09f, 0.18f};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_NEAR(f.hand->guns->guns[k]->LocalPosition().x, xs[k], 1e-4f) << "gun " << k;

  // Once per track: moving the guns apart again and re-touching changes nothing.
  f.hand->guns->guns[0]->SetLocalPosition({-0.6f, 0.0f, 0.0f});
  // Switching the probe off and on across two contact steps makes it touch the line afresh.
  gun.SetActive(false);
  f.Contact();
  gun.SetActive(true);
  f.Contact();
  f.w.RunFor(0.3);
  EXPECT_FLOAT_EQ(f.hand->guns->guns[0]->LocalPosition().x, -0.6f);
  f.Map().SetupMap(f.Data().GetFixedLevelData(1));
  EXPECT_TRUE(line.IsEnabled());
}

}  // namespace
