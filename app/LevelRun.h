#pragma once

#include <iosfwd>
#include <string>

#include "app/Autopilot.h"

namespace GamePlay {
class MapController;
}  // namespace GamePlay

namespace App {

struct Options;

/// Plays `level` headless from the home screen to its result with the hand steered by a simple
/// rule (towards the nearest loose-bullet group or the better sign board ahead, centred after
/// the reload zone) and writes one summary line to `out`. Plays on a copy of the saved progress
/// of `options.dataDir` in a temporary folder (the copy's current level is set to `level`);
/// `options.dataDir` itself is only read. Returns 0 for a finished run (win or lose), 1 for a
/// timeout (180 s of game time) or a setup failure, with the reason on stderr.
int RunLevel(const Options& options, int level, std::ostream& out);

/// Plays `level` as RunLevel does, but on the saved progress of `options.dataDir` itself and
/// steered by `policy`, and fills `result`; false with the reason in `error` when the level
/// could not be set up or had no result within the time limit.
bool PlayLevel(const Options& options, int level, Autopilot::LevelResult& result,
               std::string& error, Autopilot::Policy policy = Autopilot::Policy::Skilled);

/// Wall lines of `map` up to the deepest one with a broken block (0 when none is broken).
[[nodiscard]] int WallLinesReached(const GamePlay::MapController& map);

}  // namespace App
