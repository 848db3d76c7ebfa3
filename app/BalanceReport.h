#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/Autopilot.h"

namespace App {

struct Options;

/// `talvrix report balance`: plays a range of levels headless twice, once as a skilled player
/// (the autopilot's steering) and once as a naive one (the centre lane all the way), prints one
/// table row per level with both players side by side and a summary line that names every level
/// out of the balance bounds, and writes balance.csv and balance.svg (duration and money per
/// level and player, win or lose, the duration limits) for the level designer.
class BalanceReport {
 public:
  /// One reported level.
  struct Row {
    /// The skilled player's first run (a lost level is retried with continuing progress).
    Autopilot::LevelResult result;
    /// Runs it took to win the level, or the runs played when it was never won.
    int attempts = 1;
    /// The naive player's first run; `played` false when the naive player never got there.
    Autopilot::LevelResult naive;
    bool naivePlayed = false;
    int naiveAttempts = 1;
    /// The most bullets the level's track offers (every group, the better board of each pair).
    int offered = 0;
  };

  /// Balance bounds, for the levels from LevelDocument::FIRST_BALANCED_LEVEL on. The skilled
  /// player earns on average at least this many times the naive player's money...
  static constexpr double MIN_MONEY_RATIO = 1.5;
  /// ...and loads more guns on at least this share of the levels...
  static constexpr double MIN_MORE_GUNS_SHARE = 0.6;
  /// ...while the naive player loses at least this many of them.
  static constexpr int MIN_NAIVE_LOSSES = 5;
  /// A helicopter level (every fifth) pays within this share of its two neighbours' mean.
  static constexpr double HELICOPTER_PAY_TOLERANCE = 0.35;
  /// Levels of one stretch whose mean duration and wall line must beat the stretch before.
  static constexpr int STRETCH = 10;

  /// A level should last at least this many game seconds...
  static constexpr double MIN_SECONDS = 15.0;
  /// ...and at most this many.
  static constexpr double MAX_SECONDS = 90.0;
  /// With continuing progress the walk gives up after this many runs per reported level.
  static constexpr int MAX_RUNS_PER_LEVEL = 3;

  /// Plays levels `reportFrom`..`reportTo` as `reportProgress` says, prints the table and the
  /// summary to `out`, writes the files into `reportOut`. Returns 0 when every level was played
  /// (won or lost), 1 when one could not be set up, timed out, or a file could not be written;
  /// the reasons go to `err`. Saves live in a temporary folder, never in `dataDir`.
  static int Run(const Options& options, std::ostream& out, std::ostream& err);

  /// The table: a header and one line per row.
  [[nodiscard]] static std::string Table(const std::vector<Row>& rows);
  /// A header and one comma-separated line per row.
  [[nodiscard]] static std::string Csv(const std::vector<Row>& rows);
  /// A standalone SVG document: duration and money per level as two bar charts, coloured by
  /// result, with a legend, the MIN_SECONDS and MAX_SECONDS lines, titles and axis labels.
  [[nodiscard]] static std::string Svg(const std::vector<Row>& rows, const std::string& progress);
  /// "summary: won W of P levels, shortest level L (S s), longest level L (S s), outside
  /// 15..90 s: none|level L (S s), ...; naive won W of P; out of bounds: none|..." with a
  /// newline. The bounds on the whole stretch (money, guns, naive losses) are checked only when
  /// every balanced level up to the last one of the game is reported.
  [[nodiscard]] static std::string Summary(const std::vector<Row>& rows);
  /// Every balance bound the rows miss, each as a short phrase ("level 23 lost", ...).
  [[nodiscard]] static std::vector<std::string> OutOfBounds(const std::vector<Row>& rows);

 private:
  static bool PlayFresh(const Options& options, const std::string& workDir, std::vector<Row>& rows,
                        std::ostream& err);
  /// One continuing walk with `policy`; its first runs of levels reportFrom..reportTo.
  static bool PlayContinuing(const Options& options, const std::string& workDir,
                             Autopilot::Policy policy, std::vector<Row>& rows, std::ostream& err);
};

}  // namespace App
