#pragma once

#include "engine/core/World.h"

namespace App {

struct Options;

/// Maps the command line onto the outside services of `world` (call it right after making the
/// World, before the scene is built): the data and content folders and the settings document
/// `<assets>/sdk/settings.json` of the chosen content folder, the rewarded-video behaviour of
/// `--ads`, and `--offline` (no reachability, videos that never load, fetches that fail).
void ApplyServiceOptions(const Options& options, Engine::World& world);

/// The World the options ask for: progress in `<data-dir>/prefs.db`, the seed of every draw and
/// the content folder; the clock is left to the caller (a fixed 1/60 s one by default).
Engine::WorldOptions WorldOptionsFor(const Options& options);

}  // namespace App
