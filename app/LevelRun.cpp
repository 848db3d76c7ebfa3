/*
 * Plays one level from the home screen to its result in a World of its own and measures the
 * outcome. RunLevel wraps PlayLevel with a scratch copy of the save and prints the summary line;
 * PlayLevel itself works on whatever dataDir it is given. It goes through fixed stages: build the
 * scene, set the level, wait for the home screen, tap start, steer until a result is requested,
 * read the figures. StepUntil drives both waits with a deadline, so a stuck stage ends in an
 * error.
 */
#include "app/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/Autopilot.h"
#include "app/Options.h"
#include "app/ScratchDataDir.h"
#include "app/ServicesOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/track/BlockModel.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"

namespace App {
namespace {

/// Game seconds a run may take before it counts as stuck.
constexpr double RUN_TIMEOUT = 180.0;
/// Game seconds the loading screen and the home screen may take to settle.
constexpr double SETUP_TIMEOUT = 30.0;
/// Steps until `done` holds; false after `seconds` of game time.
template <typename F>
bool StepUntil(Engine::World& world, double seconds, F done) {
  // Counted from the moment of the call, so the run gets its full 180 s however long loading took.
  const double end = world.GetTime().unscaledTime + seconds;
  // The condition is tested before the deadline: one that already holds costs no step, and one
  // that comes true in the last allowed step still counts.
  while (!done()) {
    if (world.GetTime().unscaledTime >= end || world.QuitRequested()) return false;
    world.Step();
  }
  return true;
}

}  // namespace

int RunLevel(const Options& options, int level, std::ostream& out) {
  // The run sets the current level and earns money: it plays on a copy of the player's
  // progress, which is thrown away afterwards.
  const ScratchDataDir scratch("play-level");
  std::string error;
  // When the folder could not be made, the copy is not tried and error stays empty, hence the
  // fallback text below.
  if (!scratch.Ok() || !scratch.CopyProgressFrom(options.dataDir, error)) {
    std::cerr << "talvrix: --play-level: "
              << (error.empty() ? "cannot make a temporary folder" : error) << "\n";
    return 1;
  }
  // Only the folder differs from the caller's options, so seed and services act as they were asked
  // for.
  Options o = options;
  o.dataDir = scratch.Path();
  Autopilot::LevelResult result;
  if (!PlayLevel(o, level, result, error)) {
    std::cerr << "talvrix: --play-level: " << error << "\n";
    return 1;
  }
  out << Autopilot::LevelLine(result.level, result.win, result.seconds, result.counters,
                              result.money);
  return 0;
}

int WallLinesReached(const GamePlay::MapController& map) {
  int reached = 0;
  // Later lines overwrite earlier ones, so the deepest broken line wins: with broken blocks at
  // indices 0 and 2 the result goes to 1, then 3, even if the line at index 1 is intact.
  for (std::size_t k = 0; k < map.blockLines.size(); ++k) {
    const Engine::Transform* line = map.blockLines[k].Get();
    if (!line) continue;
    for (const Engine::Transform* child : line->Children()) {
      const auto* block = child->GetGameObject().GetComponent<GamePlay::BlockModel>();
      // Requiring myHeal above 0 keeps a block that has both values at 0 from counting as broken.
      if (block && block->myHeal > 0 && block->_heal <= 0) reached = static_cast<int>(k) + 1;
    }
  }
  return reached;
}

bool PlayLevel(const Options& o, int level, Autopilot::LevelResult& result, std::string& error,
               Autopilot::Policy policy) {
  auto fail = [&error](std::string reason) {
    error = std::move(reason);
    return false;
  };
  if (level < 1) return fail(fmt::format("level {} is not a level number", level));
  Engine::World world(WorldOptionsFor(o));
  ApplyServiceOptions(o, world);
  // Without a connection the no-connection popup stops game time and the run never ends.
  world.GetPlatform().ForceReachability(true);

  GameScene scene;
  std::string buildError;
  if (!GameScene::Build(world, scene, buildError, o.fps)) return fail(buildError);
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  if (!scene.hand || !scene.map || !scene.ui || !data) return fail("the scene is incomplete");
  HandController& hand = *scene.hand;
  GamePlay::MapController& map = *scene.map;
  CoreUI::UIManager& ui = *scene.ui;
  // Before the first frame: the hand builds the current level's track when it starts.
  data->SetCurrentLevel(level);

  const char* const START = "HomeScreen/StartButton";
  // Loading must be over, the UI completed and the start button placed; a negative x counts as not
  // there yet. A tap sent earlier would have no button to hit.
  const bool ready = StepUntil(world, SETUP_TIMEOUT, [&] {
    return !ui.IsLoading() && ui.isUICompleted &&
           CoreUI::ScreenTemplates::ScreenCenterOf(world, START).x >= 0.0f;
  });
  if (!ready) {
    return fail(world.QuitRequested() ? "the game asked to quit while loading"
                                      : "the home screen did not show");
  }
  // Read before the tap, so that the difference taken at the end covers the whole run: 120 before
  // and 150 after gives 30.
  const int moneyBefore = data->GetMoney();
  const glm::vec2 start = CoreUI::ScreenTemplates::ScreenCenterOf(world, START);
  // Press and release each get a frame of their own, so the game sees the button go down in one
  // step and up in the next.
  world.Input().Press(start);
  world.Step();
  world.Input().Release(start);
  world.Step();
  if (!hand.game_run) return fail("tapping the start button did not start the run");

  const double startedAt = world.GetTime().unscaledTime;
  Autopilot::Steering steering(world);
  steering.SetPolicy(policy);
  // Steering sits inside the condition because StepUntil calls it right before each Step; once a
  // result is requested, the hand is no longer steered.
  const bool ended = StepUntil(world, RUN_TIMEOUT, [&] {
    if (ui.resultRequestCount > 0) return true;
    steering.BeforeFrame(hand, map);
    return false;
  });
  const double seconds = world.GetTime().unscaledTime - startedAt;
  if (!ended) {
    world.Quit();
    return fail(fmt::format("level {} had no result after {:.1f} s", level, seconds));
  }

  // Filled only once the run has ended, so a failed call leaves the caller's result as it was. The
  // figures are read while the World is still running, before Quit.
  result.level = level;
  result.counters = Autopilot::ReadCounters(hand, map);
  result.win = ui.lastResultScreen == CoreUI::UIManager::ResultScreen::Win;
  result.seconds = seconds;
  result.money = data->GetMoney() - moneyBefore;
  result.wallLine = WallLinesReached(map);
  world.Quit();
  return true;
}

}  // namespace App
