/*
 * Turns argv into an Options with CLI11. ParseCommandLine first registers the options with their
 * limits, then parses, then settles what depends on whether an option was given. Numbers go
 * through AddNumber and ParseNumber, names of folders and files through PathName; their refusals
 * surface from cli.parse as a ParseError, which becomes the exit code. Afterwards a missing seed
 * comes from DrawSeed and empty folders from DefaultDataDir and DefaultAssetsDir, so these
 * fallbacks are not consulted when parsing fails.
 */
#include "app/Options.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <random>
#include <system_error>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "game/data/CONFIG.h"

#ifndef TALVRIX_VERSION
#error "TALVRIX_VERSION is set by app/CMakeLists.txt from the project's version"
#endif

namespace App {
namespace {

/// A whole decimal number in [low, high] for option `name`, or a ValidationError naming it.
/// CLI11's own conversion reads "010" as 8 and "0x10" as 16 and wraps "-1" into an unsigned
/// seed, so numbers are read here, digits only.
template <typename T>
T ParseNumber(const std::string& name, const std::string& text, T low, T high) {
  T value{};
  const char* const end = text.data() + text.size();
  // from_chars alone would accept a minus sign for a signed type and would stop quietly at the
  // first stray character, as in "12x".
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // A number too large for T shows up in ec, not in value, which then stays 0. "010" passes and
  // gives 10.
  if (!digits || ec != std::errc() || stop != end || value < low || value > high) {
    throw CLI::ValidationError(
        name, fmt::format("\"{}\" is not a whole number from {} to {}", text, low, high));
  }
  return value;
}

/// Adds option `name` that takes a whole decimal number in [low, high] into `target`.
template <typename T>
CLI::Option* AddNumber(CLI::App& app, const std::string& name, T& target, T low, T high,
                       const std::string& description) {
  // Registered as a string option so that CLI11 hands over the raw text. The callback keeps a
  // reference to target, which must therefore outlive the parse; if the option is absent, target
  // keeps its default.
  return app
      .add_option_function<std::string>(
          name,
          [name, &target, low, high](const std::string& text) {
            target = ParseNumber(name, text, low, high);
          },
          description)
      ->type_name("N");
}

/// Refuses an empty name, which would quietly mean another place, and one that starts with
/// "--": CLI11 hands `--data-dir= --check-content` the next option as the value.
CLI::Validator PathName(const std::string& what) {
  // CLI11 takes a returned text as the reason for refusal and an empty one as acceptance.
  return CLI::Validator(
      [what](std::string& value) {
        if (value.empty()) return fmt::format("empty; expected {}", what);
        // Matches at position 0 only, so "./--odd" and "my--folder" are accepted.
        if (value.rfind("--", 0) == 0) {
          return fmt::format(
              "\"{}\" looks like an option, not {} (write ./{} for a name like that)", value, what,
              value);
        }
        return std::string();
      },
      "", "PATH_NAME");
}

/// A seed nobody else is likely to get: the system's entropy mixed with the clock (either alone
/// may be weak on some machine), through SplitMix64's finaliser.
std::uint64_t DrawSeed() {
  std::uint64_t entropy = 0;
  try {
    std::random_device device;
    // Two 32-bit draws fill the high and low halves. If either throws, the assignment never
    // happens and entropy stays 0.
    entropy = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  } catch (const std::exception&) {
    // No entropy source: the clock alone still differs from run to run.
  }
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  std::uint64_t z = entropy ^ static_cast<std::uint64_t>(ticks);
  // The mixing steps below turn 0 into 0; this addition moves that case away from a zero input.
  z += 0x9E3779B97F4A7C15ull;
  // Each shift-and-xor and each multiplication by an odd constant can be undone modulo 2^64, so
  // two different inputs never end in the same seed, while close clock readings are spread far
  // apart.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

const char* ProgramVersion() {
  return TALVRIX_VERSION;
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset, here and for the two below, so the search
  // moves on instead of yielding an empty path.
  if (const char* dir = std::getenv("TALVRIX_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (std::filesystem::path(xdg) / "talvrix").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (std::filesystem::path(home) / ".local/share/talvrix").string();
  }
  // With none of the variables set, the folder is relative to the working directory.
  return ".talvrix";
}

std::string DefaultAssetsDir() {
  std::error_code ec;
  // The error_code form answers false for a path that cannot be examined, where the other overload
  // would throw.
  if (std::filesystem::is_directory(TALVRIX_ASSETS_DIR, ec)) return TALVRIX_ASSETS_DIR;
  // Beside the program as installed (<prefix>/bin/talvrix, <prefix>/share/talvrix/assets), so a
  // package unpacked elsewhere still finds its content.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where /proc is not available, ec is set and the compiled-in path is used. Going up twice drops
  // the program name and its bin folder: /opt/t/bin/talvrix leads to /opt/t/share/talvrix/assets.
  if (!ec) {
    const auto beside = exe.parent_path().parent_path() / "share/talvrix/assets";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return TALVRIX_INSTALLED_ASSETS_DIR;
}

int ParseCommandLine(int argc, char** argv, Options& o) {
  return ParseCommandLine(argc, argv, o, std::cout, std::cerr);
}

int ParseCommandLine(int argc, char** argv, Options& o, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Talvrix: run, collect bullets, load five guns and shoot through the wall."};
  cli.set_version_flag("--version", fmt::format("talvrix {}", ProgramVersion()),
                       "Print the version and exit");
  cli.add_flag("--headless", o.headless, "Run without a window or audio device, on a fixed clock");
  cli.add_flag("--autoplay", o.autoplay, "Let the autopilot play");
  AddNumber(cli, "--levels", o.levels, 1, 100000, "Levels to play with --autoplay");
  AddNumber(cli, "--play-level", o.playLevel, 1, 100000,
            "Play this level headless, steered by a simple rule, on a copy of the saved "
            "progress in a temporary folder, and print what happened");
  AddNumber(cli, "--frames", o.frames, 0, INT_MAX, "Stop after this many frames (0: no limit)");
  // Kept to ask after parsing whether the option was given; the value cannot tell, since each
  // 64-bit number, 0 and the default 1 included, is a valid seed.
  CLI::Option* seed =
      AddNumber(cli, "--seed", o.seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(),
                "Seed of every random draw (default: a fresh one, logged as \"seed N\")");
  cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress and event records")
      ->check(PathName("a folder name"));
  // This folder must already exist, unlike the one for --data-dir, which Run creates before it
  // plays.
  cli.add_option("--assets", o.assetsDir, "Content folder to play or check")
      ->check(PathName("a folder name"))
      ->check(CLI::ExistingDirectory);
  cli.add_flag("--offline", o.offline, "Behave as if the phone had no internet connection");
  cli.add_option("--ads", o.ads, "Rewarded video behaviour")
      ->check(
          CLI::IsMember({"ok", "none", "load-fail", "fail", "close-early", "reward-after-close"}));
  cli.add_option("--screenshot", o.screenshot, "Write a screenshot (with --frames) and exit")
      ->check(PathName("a file or folder name"));
  cli.add_flag("--fps", o.fps, "Show the frame-rate readout");
  cli.add_flag("--frame-times", o.frameTimes,
               "Headless: print the median, p90, p99, p99.9 and worst wall time of a frame at the "
               "end (standard error)");
  cli.add_flag("--hidden", o.hidden, "Keep the window off the screen (with --screenshot)");
  cli.add_flag("--demo-scene", o.demoScene, "Show the renderer's demo scene");
  cli.add_flag("--dump-prefs", o.dumpPrefs, "Print every saved value and exit");
  cli.add_flag("--check-content", o.checkContent, "Validate every authored document and exit");
  CLI::App* report = cli.add_subcommand("report", "Play levels headless and write a report");
  // A bare "report" is refused, as it names nothing to write.
  report->require_subcommand(1);
  // Together with the same call on balance, this lets the program's own options follow the
  // subcommand, as in "report balance --seed 5".
  report->fallthrough();
  CLI::App* balance = report->add_subcommand(
      "balance",
      "Play each level headless with the autopilot's steering; print the table and write "
      "balance.csv and balance.svg (duration and money per level). Exit 1 when a level could "
      "not be set up or timed out. The player's saved progress (--data-dir) is not touched.");
  balance->fallthrough();
  // Each bound is checked by itself, so "--from 10 --to 5" gets through here and is refused after
  // the parse.
  AddNumber(*balance, "--from", o.reportFrom, 1, CONFIG::AMOUNT_LEVEL, "First level to report");
  AddNumber(*balance, "--to", o.reportTo, 1, CONFIG::AMOUNT_LEVEL, "Last level to report");
  balance
      ->add_option("--progress", o.reportProgress,
                   "fresh: every level from a new player's save whose current level is set to it "
                   "(gun 1 of every type, no money), the run alone; continue: one save played "
                   "from level 1 on through the whole loop (claims, shop progress, unlocks), "
                   "the real player's path, lost levels retried; levels before --from are "
                   "played but not reported")
      ->check(CLI::IsMember({"fresh", "continue"}));
  balance->add_option("--out", o.reportOut, "Folder for balance.csv and balance.svg")
      ->check(PathName("a folder name"));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e, out, err);
  }
  o.reportBalance = balance->parsed();
  if (o.reportBalance && o.reportFrom > o.reportTo) {
    err << "talvrix: report balance: --from " << o.reportFrom << " is after --to " << o.reportTo
        << "\n";
    return 2;
  }
  // Must follow the parse, as count is 0 until then.
  o.seedDrawn = seed->count() == 0;
  if (o.seedDrawn) o.seed = DrawSeed();
  // Both modes play without a window, so --headless need not be typed along with them.
  if (o.reportBalance) o.headless = true;
  if (o.playLevel > 0) o.headless = true;
  // Empty can only mean "not given" here, because PathName refuses an empty value on the command
  // line.
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  if (o.assetsDir.empty()) o.assetsDir = DefaultAssetsDir();
  // Distinct from 0, which tells the caller to stop successfully after --help or --version.
  return -1;
}

}  // namespace App
