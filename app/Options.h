#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace Engine {
class ResourceRegistry;
}  // namespace Engine

namespace App {

/// What the command line asked for.
struct Options {
  bool headless = false;
  bool autoplay = false;
  bool offline = false;
  bool fps = false;
  /// Headless: print the percentiles of the frames' wall times to the standard error at the end.
  bool frameTimes = false;
  bool dumpPrefs = false;
  bool checkContent = false;
  /// Keep the window off the screen (screenshots); drawing still works.
  bool hidden = false;
  /// Play the renderer's demo scene instead of the game.
  bool demoScene = false;
  int levels = 1;
  /// Play this level headless with a steering rule and print what happened (0: not asked).
  int playLevel = 0;
  int frames = 0;
  /// Seed of every random draw. The command line sets it from `--seed`, or draws a fresh one
  /// from the system's entropy and the clock (`seedDrawn`), so players do not all get the same
  /// draws; a run is replayed exactly with `--seed` and the seed it logged. Options made in code
  /// keep 1 unless they say otherwise.
  std::uint64_t seed = 1;
  /// Whether `seed` was drawn at start rather than given with `--seed`.
  bool seedDrawn = false;
  std::string dataDir;
  std::string assetsDir;
  /// Rewarded-video behaviour; empty keeps the settings document's.
  std::string ads;
  std::string screenshot;
  /// `report balance`: play levels `reportFrom`..`reportTo` and write the balance report.
  bool reportBalance = false;
  int reportFrom = 1;
  int reportTo = 50;
  /// "fresh" (a new player's save per level) or "continue" (one save from level 1 on).
  std::string reportProgress = "fresh";
  /// Folder that gets balance.csv and balance.svg.
  std::string reportOut = ".";
  /// Not from the command line: the content the start-up check read (CheckContent), for the one
  /// World the program then makes (WorldOptionsFor), which starts from it instead of reading
  /// every document again.
  std::shared_ptr<Engine::ResourceRegistry> checkedContent;
};

/// The default user data folder: $TALVRIX_DATA_DIR, else $XDG_DATA_HOME/talvrix, else
/// ~/.local/share/talvrix.
std::string DefaultDataDir();
/// The built-in content folder: the source tree's when it exists, else the installed one.
std::string DefaultAssetsDir();

/// The program's version, as the package carries it ("1.2.3").
const char* ProgramVersion();

/// Parses argv; returns the exit code to stop with, or -1 to go on. `--help` and `--version`
/// print to `out` and stop with 0; a refused value prints its reason to `err` and stops with a
/// positive code.
int ParseCommandLine(int argc, char** argv, Options& options, std::ostream& out, std::ostream& err);
/// ParseCommandLine on the standard output and error streams.
int ParseCommandLine(int argc, char** argv, Options& options);

/// Runs the program as the options say, with no window back end (headless runs only); returns
/// the exit status.
int Run(const Options& options);

}  // namespace App
