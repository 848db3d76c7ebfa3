// The autopilot's kill and block counts, kept from a listing of the track, against a walk of it.

#include "app/TrackTally.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/scene/GameScene.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(TrackTally, CountsWhatAWalkOfTheTrackCountsEveryFrameOfThreeLevels) {
  Engine::WorldOptions wo;
  wo.assetsDir = TestSupport::SourceDir() + "/assets";
  Engine::World world(std::move(wo));
  world.GetPlatform().ForceReachability(true);
  GameScene scene;
  std::string error;
  ASSERT_TRUE(GameScene::Build(world, scene, error, false)) << error;
  App::Autopilot::Config config;
  config.levels = 3;
  auto& autopilot = world.CreateGameObject("Autopilot").AddComponent<App::Autopilot>();
  autopilot.Configure(config, *scene.hand, *scene.map, *scene.ui);

  App::TrackTally tally;
  int mostKilled = 0;
  int mostBroken = 0;
  int mismatches = 0;
  for (int frame = 0; frame < 60 * 60 * 10 && !world.QuitRequested(); ++frame) {
    world.Step();
    tally.Update(*scene.map);
    const int killed = App::Autopilot::KilledEnemies(*scene.map);
    const int broken = App::Autopilot::BrokenBlocks(*scene.map);
    if (tally.EnemiesKilled() != killed || tally.BlocksBroken() != broken) {
      if (++mismatches <= 5) {
        ADD_FAILURE() << "frame " << frame << ": tally " << tally.EnemiesKilled() << " killed, "
                      << tally.BlocksBroken() << " broken; walk " << killed << ", " << broken;
      }
    }
    mostKilled = std::max(mostKilled, killed);
    mostBroken = std::max(mostBroken, broken);
  }
  EXPECT_TRUE(world.QuitRequested()) << "the three levels were not played";
  EXPECT_EQ(autopilot.LevelsPlayed(), 3);
  EXPECT_EQ(mismatches, 0);
  // The run had something to count, and the track was listed per level, not per frame.
  EXPECT_GT(mostKilled, 0);
  EXPECT_GT(mostBroken, 0);
  EXPECT_LE(tally.Listings(), 3 * 6);
  world.Quit();
}

}  // namespace
