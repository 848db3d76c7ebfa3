#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/Autopilot.h"

namespace App {

struct Options;

/// `talvrix report balance`: plays a range of levels headless with the autopilot's steering,
/// prints one table row per level and a summary line, and writes balance.csv and balance.svg
/// (duration and money per level, win or lose, the duration limits) for the level designer.
class BalanceReport {
 public:
  /// One reported level.
  struct Row {
    /// The level's first run (a lost level is retried with continuing progress).
    Autopilot::LevelResult result;
    /// Runs it took to win the level, or the runs played when it was never won.
    int attempts = 1;
  };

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
  /// 15..90 s: none|level L (S s), ..." with a newline.
  [[nodiscard]] static std::string Summary(const std::vector<Row>& rows);

 private:
  static bool PlayFresh(const Options& options, const std::string& workDir, std::vector<Row>& rows,
                        std::ostream& err);
  static bool PlayContinuing(const Options& options, const std::string& workDir,
                             std::vector<Row>& rows, std::ostream& err);
};

}  // namespace App
