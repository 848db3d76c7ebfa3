/*
 * Prepares a World for play: service options first, then the scene, then, if autoplay is asked
 * for, an Autopilot object wired to the scene's hand, map and UI. A failed step fills error and
 * stops the rest.
 */
#include "app/GameSetup.h"

#include <iostream>

#include "app/Autopilot.h"
#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "engine/platform/Platform.h"

namespace App {

bool BuildGame(const Options& options, Engine::World& world, GameScene& scene,
               bool* autopilotFailed, std::string& error) {
  ApplyServiceOptions(options, world);
  if (!GameScene::Build(world, scene, error, options.fps)) return false;
  if (!options.autoplay) return true;
  // Configure below dereferences all three; without autoplay a scene lacking one is still
  // accepted.
  if (!scene.hand || !scene.map || !scene.ui) {
    error = "autoplay: the scene is incomplete";
    return false;
  }
  // Without a connection the no-connection popup stops game time and no run would end.
  if (!options.offline) world.GetPlatform().ForceReachability(true);
  Autopilot::Config config;
  config.levels = options.levels;
  // Needs both a window and a screenshot path; a headless run leaves it off.
  config.moments = !options.headless && !options.screenshot.empty();
  config.out = &std::cout;
  config.failed = autopilotFailed;
  world.CreateGameObject("Autopilot")
      .AddComponent<Autopilot>()
      .Configure(config, *scene.hand, *scene.map, *scene.ui);
  return true;
}

}  // namespace App
