#pragma once

#include <string>

#include "engine/core/World.h"
#include "game/scene/GameScene.h"

namespace App {

struct Options;

/// The game in `world` as the options ask: the services mapped, the scene built into `scene` and,
/// with autoplay, the autopilot on it (it sets `*autopilotFailed` when a level cannot be played).
/// False with `error` when the scene cannot be built. Shared by the desktop and browser programs.
bool BuildGame(const Options& options, Engine::World& world, GameScene& scene,
               bool* autopilotFailed, std::string& error);

}  // namespace App
