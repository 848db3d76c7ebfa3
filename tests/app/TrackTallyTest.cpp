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
#include "game/track/BlockModel.h"
#include "game/track/EnemyController.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

/// A level's copy under the enemies' parent: `enemies` enemies in rows, the first `killed` of
/// them worn down.
Engine::GameObject& PlaceEnemies(Engine::World& w, Engine::Transform& parent, int enemies,
                                 int killed) {
  Engine::GameObject& copy = w.CreateGameObject("EnemyLevel", &parent);
  Engine::GameObject& container = w.CreateGameObject("Rows", &copy.GetTransform());
  for (int i = 0; i < enemies; ++i) {
    Engine::GameObject& row = w.CreateGameObject("Row", &container.GetTransform());
    auto& enemy =
        w.CreateGameObject("Enemy", &row.GetTransform()).AddComponent<GamePlay::EnemyController>();
    enemy.myHeal = 10;
    enemy._heal = i < killed ? 0 : 10;
  }
  return copy;
}

TEST(TrackTally, ListsTheTrackAgainWhenALevelsCopyIsReplaced) {
  TestSupport::HeadlessWorld w;
  auto& map = w->CreateGameObject("Map").AddComponent<GamePlay::MapController>();
  Engine::GameObject& enemies = w->CreateGameObject("Enemies");
  map.enemiesTrans = enemies.GetTransform();
  Engine::GameObject& line = w->CreateGameObject("Line");
  map.blockLines.emplace_back(line.GetTransform());
  for (int b = 0; b < 3; ++b) {
    auto& block =
        w->CreateGameObject("Block", &line.GetTransform()).AddComponent<GamePlay::BlockModel>();
    block.myHeal = 5;
    block._heal = 5;
  }

  App::TrackTally tally;
  Engine::GameObject* level = &PlaceEnemies(*w, enemies.GetTransform(), 3, 1);
  tally.Update(map);
  EXPECT_EQ(tally.EnemiesKilled(), 1);
  EXPECT_EQ(tally.BlocksBroken(), 0);
  // Counts change without a new listing: only the listed enemies and blocks are read.
  line.GetTransform().GetChild(1).GetGameObject().GetComponent<GamePlay::BlockModel>()->_heal = 0;
  tally.Update(map);
  EXPECT_EQ(tally.BlocksBroken(), 1);
  EXPECT_EQ(tally.Listings(), 1);

  // Each new level replaces the copy by one of the same shape, which the allocator may well
  // place where the old one was.
  for (int killed = 2; killed <= 3; ++killed) {
    w->Destroy(*level);
    w.RunFrames(1);
    level = &PlaceEnemies(*w, enemies.GetTransform(), 3, killed);
    tally.Update(map);
    EXPECT_EQ(tally.EnemiesKilled(), killed);
    EXPECT_EQ(tally.EnemiesKilled(), App::Autopilot::KilledEnemies(map));
  }
  EXPECT_EQ(tally.Listings(), 3);
}

TEST(TrackTally, ABlockReplacedOnItsLineIsCounted) {
  TestSupport::HeadlessWorld w;
  auto& map = w->CreateGameObject("Map").AddComponent<GamePlay::MapController>();
  Engine::GameObject& line = w->CreateGameObject("Line");
  map.blockLines.emplace_back(line.GetTransform());
  auto addBlock = [&](int heal) {
    auto& block =
        w->CreateGameObject("Block", &line.GetTransform()).AddComponent<GamePlay::BlockModel>();
    block.myHeal = 5;
    block._heal = heal;
    return &block;
  };
  GamePlay::BlockModel* standing = addBlock(5);
  addBlock(0);
  App::TrackTally tally;
  tally.Update(map);
  EXPECT_EQ(tally.BlocksBroken(), 1);

  // The line keeps its number of blocks: a standing one gives way to a broken one.
  w->Destroy(standing->GetGameObject());
  w.RunFrames(1);
  addBlock(0);
  tally.Update(map);
  EXPECT_EQ(tally.BlocksBroken(), 2);
  EXPECT_EQ(tally.BlocksBroken(), App::Autopilot::BrokenBlocks(map));

  // Its component alone destroyed, a broken block is no longer one, as a walk finds it.
  GamePlay::BlockModel* last =
      line.GetTransform().GetChild(1).GetGameObject().GetComponent<GamePlay::BlockModel>();
  w->Destroy(*last);
  tally.Update(map);
  EXPECT_EQ(tally.BlocksBroken(), App::Autopilot::BrokenBlocks(map));
  EXPECT_EQ(tally.BlocksBroken(), 1);
}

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
