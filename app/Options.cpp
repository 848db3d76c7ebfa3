#include "app/Options.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "game/data/CONFIG.h"

namespace App {

std::string DefaultDataDir() {
  if (const char* dir = std::getenv("TALVRIX_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / "talvrix").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local/share/talvrix").string();
  }
  return ".talvrix";
}

std::string DefaultAssetsDir() {
  std::error_code ec;
  if (std::filesystem::is_directory(TALVRIX_ASSETS_DIR, ec)) return TALVRIX_ASSETS_DIR;
  // Beside the program as installed (<prefix>/bin/talvrix, <prefix>/share/talvrix/assets), so a
  // package unpacked elsewhere still finds its content.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto beside = exe.parent_path().parent_path() / "share/talvrix/assets";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return TALVRIX_INSTALLED_ASSETS_DIR;
}

int ParseCommandLine(int argc, char** argv, Options& o) {
  CLI::App cli{"Talvrix: run, collect bullets, load five guns and shoot through the wall."};
  cli.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed clock");
  cli.add_flag("--autoplay", o.autoplay, "Let the autopilot play");
  cli.add_option("--levels", o.levels, "Levels to play with --autoplay")
      ->check(CLI::Range(1, 100000));
  cli.add_option("--play-level", o.playLevel,
                 "Play this level headless, steered by a simple rule, and print what happened")
      ->check(CLI::Range(1, 100000));
  cli.add_option("--frames", o.frames, "Stop after this many frames (0: no limit)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--seed", o.seed, "Seed of every random draw");
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress and event records");
  cli.add_option("--assets", o.assetsDir, "Content folder to play or check")
      ->check(CLI::ExistingDirectory);
  cli.add_flag("--offline", o.offline, "Behave as if the phone had no internet connection");
  cli.add_option("--ads", o.ads, "Rewarded video behaviour")
      ->check(
          CLI::IsMember({"ok", "none", "load-fail", "fail", "close-early", "reward-after-close"}));
  cli.add_option("--screenshot", o.screenshot, "Write a screenshot (with --frames) and exit");
  cli.add_flag("--fps", o.fps, "Show the frame-rate readout");
  cli.add_flag("--hidden", o.hidden, "Keep the window off the screen (with --screenshot)");
  cli.add_flag("--demo-scene", o.demoScene, "Show the renderer's demo scene");
  cli.add_flag("--dump-prefs", o.dumpPrefs, "Print every saved value and exit");
  cli.add_flag("--check-content", o.checkContent, "Validate every authored document and exit");
  CLI::App* report = cli.add_subcommand("report", "Play levels headless and write a report");
  report->require_subcommand(1);
  report->fallthrough();
  CLI::App* balance = report->add_subcommand(
      "balance",
      "Play each level headless with the autopilot's steering; print the table and write "
      "balance.csv and balance.svg (duration and money per level). Exit 1 when a level could "
      "not be set up or timed out. The player's saved progress (--data-dir) is not touched.");
  balance->fallthrough();
  balance->add_option("--from", o.reportFrom, "First level to report")
      ->check(CLI::Range(1, CONFIG::AMOUNT_LEVEL));
  balance->add_option("--to", o.reportTo, "Last level to report")
      ->check(CLI::Range(1, CONFIG::AMOUNT_LEVEL));
  balance
      ->add_option("--progress", o.reportProgress,
                   "fresh: every level from a new player's save whose current level is set to it "
                   "(gun 1 of every type, no money), the run alone; continue: one save played "
                   "from level 1 on through the whole loop (claims, shop progress, unlocks), "
                   "the real player's path, lost levels retried; levels before --from are "
                   "played but not reported")
      ->check(CLI::IsMember({"fresh", "continue"}));
  balance->add_option("--out", o.reportOut, "Folder for balance.csv and balance.svg");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  o.reportBalance = balance->parsed();
  if (o.reportBalance && o.reportFrom > o.reportTo) {
    std::cerr << "talvrix: report balance: --from " << o.reportFrom << " is after --to "
              << o.reportTo << "\n";
    return 2;
  }
  if (o.reportBalance) o.headless = true;
  if (o.playLevel > 0) o.headless = true;
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  if (o.assetsDir.empty()) o.assetsDir = DefaultAssetsDir();
  return -1;
}

}  // namespace App
