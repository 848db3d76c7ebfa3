/*
 * Plays a range of levels with a skilled and a naive autopilot and reports how they went as a text
 * table, a summary line, a CSV file and an SVG with four bar charts. Run drives it: PlayFresh or
 * PlayContinuing fills one Row per level, the bullets on offer are added from levels.json, and the
 * formatters then only read the finished rows. When progress continues, the skilled pass must come
 * first, because it creates the rows and the naive pass only fills in their second half. Rows are
 * kept in ascending level order, which the chart title relies on.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "app/LevelRun.h"
#include "app/Options.h"
#include "app/ScratchDataDir.h"
#include "app/ServicesOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/data/CONFIG.h"
#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"

namespace App {
namespace {

// Layout of the SVG, in pixels: four charts one below the other.
constexpr double SVG_WIDTH = 1000.0;
// The last chart ends at 100 + 3 * 300 + 220 = 1220, which leaves 80 pixels for its level numbers
// and the "Level" caption at 1252. Another chart needs another CHART_STEP of height.
constexpr double SVG_HEIGHT = 1300.0;
constexpr double PLOT_LEFT = 80.0;
// The right margin holds the duration limits' labels, clear of the last level's bars.
constexpr double PLOT_RIGHT = 920.0;
// Leaves room above the first chart for the report title at 30, the legend from 46 to 58 and the
// chart's own title at 86.
constexpr double CHART_TOP = 100.0;
constexpr double CHART_HEIGHT = 220.0;
// Leaves 80 pixels between charts: the level numbers sit 13 below a chart, its caption 32 below,
// and the next chart's title 66 below.
constexpr double CHART_STEP = 300.0;
constexpr const char* WIN_COLOUR = "#2e9e4f";
constexpr const char* LOSE_COLOUR = "#d64541";
constexpr const char* NAIVE_WIN_COLOUR = "#9fd6ae";
constexpr const char* NAIVE_LOSE_COLOUR = "#f2a9a6";
constexpr const char* LIMIT_COLOUR = "#e08a00";

/// The least "nice" number (1, 2 or 5 times a power of ten) at least `value`.
double NiceCeiling(double value) {
  // The logarithm below has no finite value for zero or less, so such input gets a scale of 1.
  if (value <= 0.0) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // For 230 the power is 100: steps 1 and 2 give 100 and 200, both too small, and step 5 returns
  // 500. Step 10 covers values above five times the power, such as 700, which gives 1000.
  for (const double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10.0 * power;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Buffered text may reach the disk only on closing, so the stream is tested afterwards. A failed
  // open leaves the stream failed too, so the one test covers opening, writing and closing.
  file.close();
  if (!file) {
    err << "talvrix: report balance: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

/// One bar chart of the SVG: per row a bar for the skilled player and, beside it, one for the
/// naive player, coloured by their results.
template <typename Value>
void BarChart(std::ostringstream& svg, const std::vector<BalanceReport::Row>& rows,
              const char* kind, const char* title, const char* axis, double top, double maxValue,
              double tickStep, Value value) {
  const double bottom = top + CHART_HEIGHT;
  const double width = PLOT_RIGHT - PLOT_LEFT;
  // The horizontal room of one level: 20 rows share the 840 pixels as 42 each. The empty case
  // avoids a division by zero.
  const double band = rows.empty() ? width : width / static_cast<double>(rows.size());
  // SVG y grows downwards, so zero maps to the bottom and maxValue to the top; anything beyond is
  // held at the edge. With bottom 320 and a maximum of 60, the value 15 lands at 320 - 0.25 * 220
  // = 265. maxValue must be above zero.
  auto y = [&](double v) { return bottom - std::clamp(v / maxValue, 0.0, 1.0) * CHART_HEIGHT; };
  svg << fmt::format(
      "<text class=\"chart-title\" x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"16\" "
      "font-weight=\"bold\" text-anchor=\"middle\">{}</text>\n",
      (PLOT_LEFT + PLOT_RIGHT) / 2, top - 14, title);
  svg << fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\" "
      "transform=\"rotate(-90 {:.1f} {:.1f})\">{}</text>\n",
      PLOT_LEFT - 52, (top + bottom) / 2, PLOT_LEFT - 52, (top + bottom) / 2, axis);
  // The small allowance keeps the top grid line when repeated adding of tickStep ends a hair above
  // maxValue. tickStep must be positive or the loop would not end.
  for (double t = 0.0; t <= maxValue + 1e-9; t += tickStep) {
    svg << fmt::format(
        "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#dddddd\"/>\n"
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" text-anchor=\"end\">{:g}</text>\n",
        PLOT_LEFT, y(t), PLOT_RIGHT, y(t), PLOT_LEFT - 6, y(t) + 4, t);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BalanceReport::Row& row = rows[i];
    const double x = PLOT_LEFT + band * static_cast<double>(i);
    // Draws one player's bar. Negative values count as zero, since a rect cannot have a negative
    // height. The tooltip prints v itself, so it still shows the real number when y() has cut the
    // bar at the top of the chart.
    const auto bar = [&](const Autopilot::LevelResult& r, bool naive, double left) {
      const double v = std::max(0.0, static_cast<double>(value(r)));
      const char* fill = naive ? (r.win ? NAIVE_WIN_COLOUR : NAIVE_LOSE_COLOUR)
                               : (r.win ? WIN_COLOUR : LOSE_COLOUR);
      svg << fmt::format(
          "<rect class=\"bar {}{} {}\" data-level=\"{}\" x=\"{:.1f}\" y=\"{:.1f}\" "
          "width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\"><title>level {}, {} player: {}, "
          "{:g}</title></rect>\n",
          kind, naive ? " naive" : "", r.win ? "win" : "lose", r.level, left, y(v), band * 0.38,
          bottom - y(v), fill, r.level, naive ? "naive" : "skilled", r.win ? "win" : "lose", v);
    };
    // Each bar is 0.38 of the band wide, so the pair covers 0.10 to 0.48 and 0.52 to 0.90. The gap
    // between neighbouring levels is then wider than the one inside a pair.
    bar(row.result, false, x + band * 0.1);
    // Without this test a level the naive player did not play would show up as a lost run with a
    // value of zero, the defaults of LevelResult.
    if (row.naivePlayed) bar(row.naive, true, x + band * 0.52);
    svg << fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"9\" text-anchor=\"middle\">{}</text>\n",
        x + band * 0.5, bottom + 13, row.result.level);
  }
  svg << fmt::format(
      "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#333333\"/>\n"
      "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#333333\"/>\n",
      PLOT_LEFT, top, PLOT_LEFT, bottom, PLOT_LEFT, bottom, PLOT_RIGHT, bottom);
  svg << fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\">Level</text>\n",
      (PLOT_LEFT + PLOT_RIGHT) / 2, bottom + 32);
}

// Holds for levels 5, 10, 15 and so on. OutOfBounds relies on this rule to pick the levels whose
// pay is compared with their neighbours.
bool IsHelicopterLevel(int level) {
  return level % 5 == 0;
}

double Mean(const std::vector<double>& values) {
  // No values give a mean of 0 instead of a division by zero.
  if (values.empty()) return 0.0;
  double sum = 0.0;
  for (const double v : values)
    sum += v;
  return sum / static_cast<double>(values.size());
}

/// The bullets each level of the document at `assetsDir` offers; empty when it cannot be read.
std::map<int, int> OfferedPerLevel(const std::string& assetsDir) {
  std::map<int, int> offered;
  std::ifstream file(std::filesystem::path(assetsDir) / "levels.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  DataCore::ConfigData data;
  std::string error;
  // The error text is dropped on purpose of the empty map: Run then leaves the offered count of
  // its rows at the default and the report still comes out.
  if (!file || !DataCore::LevelDocument::Load(text.str(), data, error)) return offered;
  // The document keys levels by their number as text, so "12" becomes 12 to match the level of a
  // Row.
  for (const auto& [key, record] : data.level)
    offered[std::stoi(key)] = DataCore::LevelDocument::BulletsOffered(record);
  return offered;
}

}  // namespace

std::string BalanceReport::Table(const std::vector<Row>& rows) {
  // One pattern serves the header, the played and the unplayed cells, so the columns of both
  // players keep equal widths. Its fields name only alignment and width, which lets the same field
  // take a heading or a number.
  constexpr const char* PLAYER = "{:<6} {:>7} {:>7} {:>4} {:>7} {:>4} {:>6} {:>4}";
  const std::string playerHeader = fmt::format(PLAYER, "result", "seconds", "bullets", "guns",
                                               "enemies", "wall", "money", "runs");
  std::string table = fmt::format("{:>5}  {:>7}  | skilled {:<56}| naive\n", "", "", "");
  table +=
      fmt::format("{:>5}  {:>7}  | {}  | {}\n", "level", "offered", playerHeader, playerHeader);
  const auto player = [&PLAYER](const Autopilot::LevelResult& r, bool played, int runs) {
    if (!played) return fmt::format(PLAYER, "-", "", "", "", "", "", "", "");
    // Seconds are turned into text with one decimal first, because the shared pattern carries no
    // precision.
    return fmt::format(PLAYER, r.win ? "win" : "lose", fmt::format("{:.1f}", r.seconds),
                       fmt::format("{}", r.counters.bullets), r.counters.gunsLoaded,
                       r.counters.enemiesKilled, r.wallLine, r.money, runs);
  };
  for (const Row& row : rows) {
    table += fmt::format("{:>5}  {:>7}  | {}  | {}\n", row.result.level, row.offered,
                         player(row.result, true, row.attempts),
                         player(row.naive, row.naivePlayed, row.naiveAttempts));
  }
  return table;
}

// Writes 12 columns for the level and the skilled run, then 9 for the naive run. The order of the
// arguments must follow the header text. Note that money comes before the wall line in the skilled
// part and after it in the naive part.
std::string BalanceReport::Csv(const std::vector<Row>& rows) {
  std::string csv =
      "level,result,seconds,bullets,max_bullets,guns_loaded,enemies_killed,blocks_broken,money,"
      "runs,bullets_offered,wall_line,naive_result,naive_seconds,naive_bullets,naive_guns_loaded,"
      "naive_enemies_killed,naive_blocks_broken,naive_wall_line,naive_money,naive_runs\n";
  for (const Row& row : rows) {
    const Autopilot::LevelResult& r = row.result;
    csv += fmt::format("{},{},{:.1f},{},{},{},{},{},{},{},{},{}", r.level, r.win ? "win" : "lose",
                       r.seconds, r.counters.bullets, r.counters.maxBullets, r.counters.gunsLoaded,
                       r.counters.enemiesKilled, r.counters.blocksBroken, r.money, row.attempts,
                       row.offered, r.wallLine);
    const Autopilot::LevelResult& n = row.naive;
    if (row.naivePlayed) {
      csv += fmt::format(",{},{:.1f},{},{},{},{},{},{},{}\n", n.win ? "win" : "lose", n.seconds,
                         n.counters.bullets, n.counters.gunsLoaded, n.counters.enemiesKilled,
                         n.counters.blocksBroken, n.wallLine, n.money, row.naiveAttempts);
    } else {
      // A dash for the result and empty fields for the rest keep the row at the same number of
      // columns as the others.
      csv += ",-,,,,,,,,\n";
    }
  }
  return csv;
}

std::string BalanceReport::Svg(const std::vector<Row>& rows, const std::string& progress) {
  double longest = 0.0;
  int richest = 0;
  int deepest = 0;
  for (const Row& row : rows) {
    // A naive run that was not played holds zeros, so it cannot raise any of the three maxima and
    // needs no test here.
    for (const Autopilot::LevelResult* r : {&row.result, &row.naive}) {
      longest = std::max(longest, r->seconds);
      richest = std::max(richest, r->money);
      deepest = std::max(deepest, r->wallLine);
    }
  }
  // Rounds up to a multiple of the 15 second tick so the top grid line falls on the chart's edge:
  // 70 becomes 75. Taking at least MAX_SECONDS + 10 keeps the upper limit line inside the chart
  // even when all runs are short.
  const double secondsMax = std::ceil(std::max(longest, MAX_SECONDS + 10.0) / 15.0) * 15.0;
  const double moneyMax = NiceCeiling(std::max(1, richest));
  // A multiple of five and at least 5, so that a fifth of it, the tick step, is a whole number of
  // lines: a deepest line of 7 gives 10 with ticks of 2.
  const double wallMax = std::max(5.0, std::ceil(deepest / 5.0) * 5.0);
  const int first = rows.empty() ? 0 : rows.front().result.level;
  const int last = rows.empty() ? 0 : rows.back().result.level;
  // Follows the choice made in Run, where everything except "continue" plays each level with fresh
  // progress.
  const bool fresh = progress != "continue";

  std::ostringstream svg;
  svg << fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:g}\" height=\"{1:g}\" "
      "viewBox=\"0 0 {0:g} {1:g}\" font-family=\"sans-serif\">\n"
      "<rect x=\"0\" y=\"0\" width=\"{0:g}\" height=\"{1:g}\" fill=\"#ffffff\"/>\n",
      SVG_WIDTH, SVG_HEIGHT);
  svg << fmt::format(
      "<text class=\"title\" x=\"{:.1f}\" y=\"30\" font-size=\"20\" font-weight=\"bold\" "
      "text-anchor=\"middle\">Balance report: levels {} to {}, {}</text>\n",
      SVG_WIDTH / 2, first, last, fresh ? "fresh progress" : "continuing progress");

  BarChart(svg, rows, "duration", "Duration per level", "Game seconds", CHART_TOP, secondsMax, 15.0,
           [](const Autopilot::LevelResult& r) { return r.seconds; });
  // Drawn after the bars so the lines lie on top of them. The y formula must stay the same as in
  // BarChart, with the same top, height and maximum, or the lines would drift from the grid.
  for (const double limit : {MIN_SECONDS, MAX_SECONDS}) {
    const double bottom = CHART_TOP + CHART_HEIGHT;
    const double y = bottom - limit / secondsMax * CHART_HEIGHT;
    svg << fmt::format(
        "<line class=\"limit\" data-seconds=\"{:g}\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" "
        "y2=\"{:.1f}\" stroke=\"{}\" stroke-width=\"2\" stroke-dasharray=\"8 4\"/>\n"
        "<text class=\"limit-label\" x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" fill=\"{}\">"
        "{:g} s limit</text>\n",
        limit, PLOT_LEFT, y, PLOT_RIGHT, y, LIMIT_COLOUR, PLOT_RIGHT + 6, y + 4, LIMIT_COLOUR,
        limit);
  }
  BarChart(svg, rows, "money", "Money earned on the track per level", "Money",
           CHART_TOP + CHART_STEP, moneyMax, moneyMax / 5.0,
           [](const Autopilot::LevelResult& r) { return r.money; });
  // This scale is fixed at 5 instead of following the data; a higher count would be drawn as a
  // full-height bar.
  BarChart(svg, rows, "guns", "Guns loaded per level", "Guns", CHART_TOP + 2 * CHART_STEP, 5.0, 1.0,
           [](const Autopilot::LevelResult& r) { return r.counters.gunsLoaded; });
  BarChart(svg, rows, "wall", "Wall line reached per level", "Wall line",
           CHART_TOP + 3 * CHART_STEP, wallMax, wallMax / 5.0,
           [](const Autopilot::LevelResult& r) { return r.wallLine; });

  // The legend, one row between the report's title and the first chart's: each level has the
  // skilled player's bar, then the naive player's.
  struct Key {
    const char* colour;
    const char* label;
    bool dashed;
  };
  constexpr Key KEYS[] = {{WIN_COLOUR, "skilled win", false},
                          {LOSE_COLOUR, "skilled lose", false},
                          {NAIVE_WIN_COLOUR, "naive win", false},
                          {NAIVE_LOSE_COLOUR, "naive lose", false},
                          {LIMIT_COLOUR, "duration limits", true}};
  constexpr double KEY_STEP = 118.0;
  constexpr double LEGEND_Y = 46.0;
  // Centres the row of keys: five steps of 118 take 590, so the row starts at 205 and the first
  // square at 215. The extra 10 is the part of a dashed key that reaches left of kx.
  double kx = (SVG_WIDTH - KEY_STEP * static_cast<double>(std::size(KEYS))) / 2 + 10;
  svg << "<g class=\"legend\">\n";
  for (const Key& key : KEYS) {
    if (key.dashed) {
      svg << fmt::format(
          "<line class=\"legend-key\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" "
          "stroke=\"{}\" stroke-width=\"2\" stroke-dasharray=\"8 4\"/>",
          kx - 10, LEGEND_Y + 6, kx + 12, LEGEND_Y + 6, key.colour);
    } else {
      svg << fmt::format(
          "<rect class=\"legend-key\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"12\" height=\"12\" "
          "fill=\"{}\"/>",
          kx, LEGEND_Y, key.colour);
    }
    svg << fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"12\">{}</text>\n", kx + 16,
                       LEGEND_Y + 11, key.label);
    kx += KEY_STEP;
  }
  svg << "</g>\n";
  svg << "</svg>\n";
  return svg.str();
}

// Returns one message per broken balance rule; an empty list means that no rule was found broken.
// The checks go from single levels to pairs of stretches to the whole balanced range, and the
// later ones are skipped when the rows do not cover enough levels. Only the helicopter check looks
// at levels below FIRST_BALANCED_LEVEL.
std::vector<std::string> BalanceReport::OutOfBounds(const std::vector<Row>& rows) {
  using DataCore::LevelDocument;
  std::vector<std::string> out;
  // Sorts by level and keeps the last row if a level occurs twice. The pointers refer to the
  // caller's rows, which stay unchanged here.
  std::map<int, const Row*> byLevel;
  for (const Row& row : rows) {
    if (row.result.level >= LevelDocument::FIRST_BALANCED_LEVEL) byLevel[row.result.level] = &row;
  }

  for (const auto& [level, row] : byLevel) {
    // The tests are independent, so one level can add up to three messages. Values exactly on a
    // limit are accepted.
    const Autopilot::LevelResult& r = row->result;
    if (!r.win) out.push_back(fmt::format("level {} lost", level));
    if (r.seconds < MIN_SECONDS || r.seconds > MAX_SECONDS)
      out.push_back(fmt::format("level {} lasts {:.1f} s", level, r.seconds));
    if (row->offered < LevelDocument::MIN_BULLETS_OFFERED ||
        row->offered > LevelDocument::MAX_BULLETS_OFFERED) {
      out.push_back(fmt::format("level {} offers {} bullets", level, row->offered));
    }
  }

  // Every helicopter level, the teaching ones too: it has no wall, so its escort pays for it.
  std::map<int, const Row*> all;
  for (const Row& row : rows)
    all[row.result.level] = &row;
  for (const auto& [level, row] : all) {
    if (!IsHelicopterLevel(level)) continue;
    // Both neighbours must be in the report, so a helicopter level at either end of the played
    // range is not judged.
    const auto before = all.find(level - 1);
    const auto after = all.find(level + 1);
    if (before == all.end() || after == all.end()) continue;
    // With 200 earned on the level before and 300 on the one after, the level is measured against
    // 250. The tolerance is a share of that mean, so a mean of zero gives no yardstick and is
    // passed over.
    const double neighbours = (before->second->result.money + after->second->result.money) / 2.0;
    if (neighbours > 0.0 &&
        std::abs(row->result.money - neighbours) > HELICOPTER_PAY_TOLERANCE * neighbours)
      out.push_back(fmt::format("helicopter level {} pays {} against {:.0f}", level,
                                row->result.money, neighbours));
  }

  // Stretches of STRETCH levels: each must last longer and reach deeper into the wall, on
  // average, than the one before.
  if (byLevel.empty()) return out;
  std::map<int, std::vector<double>> seconds;
  std::map<int, std::vector<double>> wall;
  for (const auto& [level, row] : byLevel) {
    // Integer division numbers the stretches from 0, the first STRETCH balanced levels being
    // stretch 0. A stretch with only some of its levels played is averaged over those.
    const int stretch = (level - LevelDocument::FIRST_BALANCED_LEVEL) / STRETCH;
    seconds[stretch].push_back(row->result.seconds);
    wall[stretch].push_back(row->result.wallLine);
  }
  const auto stretchName = [](int stretch) {
    const int from = LevelDocument::FIRST_BALANCED_LEVEL + stretch * STRETCH;
    return fmt::format("levels {}-{}", from, from + STRETCH - 1);
  };
  // Names each stretch whose mean is not above the one before it; `what` words the fault.
  const auto rising = [&](const std::map<int, std::vector<double>>& means, auto what) {
    // std::next needs at least one entry, which the early return on an empty byLevel guarantees. A
    // single stretch has nothing before it, so the loop does not run.
    for (auto it = std::next(means.begin()); it != means.end(); ++it) {
      // An equal mean is reported as well: each stretch has to be strictly above the one before
      // it.
      const double now = Mean(it->second);
      const double before = Mean(std::prev(it)->second);
      if (now <= before)
        out.push_back(what(stretchName(it->first), now, stretchName(std::prev(it)->first), before));
    }
  };
  rising(seconds,
         [](const std::string& stretch, double now, const std::string& previous, double before) {
           return fmt::format("{} last {:.1f} s on average, not more than {} ({:.1f} s)", stretch,
                              now, previous, before);
         });
  rising(wall,
         [](const std::string& stretch, double now, const std::string& previous, double before) {
           return fmt::format("{} reach wall line {:.1f} on average, not more than {} ({:.1f})",
                              stretch, now, previous, before);
         });

  // Skill: only over the whole balanced stretch.
  const int wanted = CONFIG::AMOUNT_LEVEL - LevelDocument::FIRST_BALANCED_LEVEL + 1;
  // The levels are distinct and none is below FIRST_BALANCED_LEVEL, so a full count that ends at
  // AMOUNT_LEVEL means that no level is missing. A partial report would make the totals below
  // meaningless.
  if (static_cast<int>(byLevel.size()) < wanted || byLevel.rbegin()->first != CONFIG::AMOUNT_LEVEL)
    return out;
  double skilledMoney = 0.0;
  double naiveMoney = 0.0;
  int moreGuns = 0;
  int naiveLosses = 0;
  for (const auto& [level, row] : byLevel) {
    skilledMoney += row->result.money;
    // A level the naive player never reached counts as lost with nothing earned.
    if (!row->naivePlayed || !row->naive.win) ++naiveLosses;
    if (!row->naivePlayed) {
      // Any skilled run counts as loading more guns than a run that never took place, even one
      // with no gun loaded.
      ++moreGuns;
      continue;
    }
    naiveMoney += row->naive.money;
    if (row->result.counters.gunsLoaded > row->naive.counters.gunsLoaded) ++moreGuns;
  }
  const std::string range =
      fmt::format("levels {}-{}", LevelDocument::FIRST_BALANCED_LEVEL, CONFIG::AMOUNT_LEVEL);
  // Comparing against a product needs no division, so naive earnings of zero are no special case
  // here; only the ratio in the message has to guard against them.
  if (skilledMoney < MIN_MONEY_RATIO * naiveMoney) {
    out.push_back(fmt::format("{}: skilled earns {:.2f}x the naive money", range,
                              naiveMoney > 0.0 ? skilledMoney / naiveMoney : 0.0));
  }
  if (moreGuns < MIN_MORE_GUNS_SHARE * wanted)
    out.push_back(fmt::format("{}: skilled loads more guns on {} of {}", range, moreGuns, wanted));
  // This limit is a plain number of levels, whereas the one for guns is a share of `wanted`.
  if (naiveLosses < MIN_NAIVE_LOSSES)
    out.push_back(fmt::format("{}: naive loses {} of {}", range, naiveLosses, wanted));
  return out;
}

// Condenses the rows into one line. The list of levels outside the time limits covers every row,
// teaching levels included, while the bounds from OutOfBounds judge duration only from
// FIRST_BALANCED_LEVEL on. The naive wins are counted out of the naive runs played, not out of all
// rows.
std::string BalanceReport::Summary(const std::vector<Row>& rows) {
  if (rows.empty()) return "summary: no level played\n";
  int won = 0;
  int naiveWon = 0;
  int naivePlayed = 0;
  const Row* shortest = &rows.front();
  const Row* longest = &rows.front();
  std::string outside;
  for (const Row& row : rows) {
    const Autopilot::LevelResult& r = row.result;
    if (r.win) ++won;
    if (row.naivePlayed) {
      ++naivePlayed;
      if (row.naive.win) ++naiveWon;
    }
    // Strict comparisons let the earliest row win a tie.
    if (r.seconds < shortest->result.seconds) shortest = &row;
    if (r.seconds > longest->result.seconds) longest = &row;
    if (r.seconds < MIN_SECONDS || r.seconds > MAX_SECONDS)
      outside +=
          fmt::format("{}level {} ({:.1f} s)", outside.empty() ? "" : ", ", r.level, r.seconds);
  }
  std::string bounds;
  for (const std::string& miss : OutOfBounds(rows))
    bounds += (bounds.empty() ? "" : ", ") + miss;
  return fmt::format(
      "summary: won {} of {} levels, shortest level {} ({:.1f} s), longest level {} ({:.1f} s), "
      "outside {:g}..{:g} s: {}; naive won {} of {}; out of bounds: {}\n",
      won, rows.size(), shortest->result.level, shortest->result.seconds, longest->result.level,
      longest->result.seconds, MIN_SECONDS, MAX_SECONDS, outside.empty() ? "none" : outside,
      naiveWon, naivePlayed, bounds.empty() ? "none" : bounds);
}

// Plays each level once per policy, each run in a data folder of its own, so nothing saved by one
// run reaches another. A level enters `rows` only when both runs came through; a failed one is
// reported and skipped, the remaining levels are still played, and the result is false.
bool BalanceReport::PlayFresh(const Options& options, const std::string& workDir,
                              std::vector<Row>& rows, std::ostream& err) {
  bool allPlayed = true;
  for (int level = options.reportFrom; level <= options.reportTo; ++level) {
    Row row;
    bool played = true;
    for (const Autopilot::Policy policy : {Autopilot::Policy::Skilled, Autopilot::Policy::Naive}) {
      const bool naive = policy == Autopilot::Policy::Naive;
      Options o = options;
      // Level 7 uses "level-7" for the skilled run and "level-7-naive" for the naive one.
      o.dataDir =
          (std::filesystem::path(workDir) / fmt::format("level-{}{}", level, naive ? "-naive" : ""))
              .string();
      std::error_code ec;
      std::filesystem::create_directories(o.dataDir, ec);
      std::string error;
      if (!PlayLevel(o, level, naive ? row.naive : row.result, error, policy)) {
        err << "talvrix: report balance: level " << level << (naive ? " (naive)" : "") << ": "
            << error << "\n";
        played = false;
        // A level without its skilled run is dropped anyway, so the naive run is not started after
        // a failure.
        break;
      }
      if (naive) row.naivePlayed = true;
    }
    if (!played) {
      allPlayed = false;
      continue;
    }
    rows.push_back(row);
  }
  return allPlayed;
}

// Plays one long session in a single world and data folder, so progress carries over from level to
// level. The skilled pass replaces `rows`; the naive pass only adds its runs to the rows already
// there. Results are gathered while the world steps and grouped by level after it has quit.
bool BalanceReport::PlayContinuing(const Options& options, const std::string& workDir,
                                   Autopilot::Policy policy, std::vector<Row>& rows,
                                   std::ostream& err) {
  const bool naive = policy == Autopilot::Policy::Naive;
  Options o = options;
  o.dataDir = (std::filesystem::path(workDir) / (naive ? "naive" : "skilled")).string();
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  Engine::World world(WorldOptionsFor(o));
  ApplyServiceOptions(o, world);
  // Without a connection the no-connection popup stops game time and no run would end.
  world.GetPlatform().ForceReachability(true);
  GameScene scene;
  std::string error;
  if (!GameScene::Build(world, scene, error, false) || !scene.hand || !scene.map || !scene.ui) {
    err << "talvrix: report balance: " << (error.empty() ? "the scene is incomplete" : error)
        << "\n";
    return false;
  }
  std::vector<Autopilot::LevelResult> results;
  bool failed = false;
  Autopilot::Config config;
  // An upper limit on runs, counted from level 1 because the levels before reportFrom are played
  // on the way. Normally untilLevel ends the session sooner.
  config.levels = options.reportTo * MAX_RUNS_PER_LEVEL;
  config.untilLevel = options.reportTo;
  // The autopilot writes through this pointer and the next one while the world steps, so both
  // locals have to outlive the loop.
  config.failed = &failed;
  config.results = &results;
  config.policy = policy;
  world.CreateGameObject("Autopilot")
      .AddComponent<Autopilot>()
      .Configure(config, *scene.hand, *scene.map, *scene.ui);
  // The wall is watched here: the result screens clear the track.
  int wallLine = 0;
  // How many results have been dealt with; a larger results.size() after a step means that a run
  // has just ended.
  std::size_t finished = 0;
  while (!world.QuitRequested()) {
    world.Step();
    // Between runs the wall still shows the last run's broken blocks until the next build.
    if (scene.hand->game_run) wallLine = std::max(wallLine, WallLinesReached(*scene.map));
    if (results.size() == finished) continue;
    finished = results.size();
    // Stores the deepest line seen during the run, then starts again from zero so the next run
    // does not inherit it.
    results.back().wallLine = wallLine;
    wallLine = 0;
    // A player who lost one level this many times in a row plays no further.
    if (naive && finished >= static_cast<std::size_t>(MAX_RUNS_PER_LEVEL) &&
        std::all_of(results.end() - MAX_RUNS_PER_LEVEL, results.end(),
                    [&results](const Autopilot::LevelResult& r) {
                      // Comparing with the latest level ties the streak to one level. With a limit
                      // of 3, losing level 4 once and level 5 twice goes on, and a third loss on
                      // level 5 stops. The size test before it keeps the start of the range inside
                      // the vector.
                      return !r.win && r.level == results.back().level;
                    }))
      world.RequestQuit();
  }
  world.Quit();

  std::vector<Row> played;
  for (const Autopilot::LevelResult& r : results) {
    // Drops the levels that were played only to get to reportFrom.
    if (r.level < options.reportFrom || r.level > options.reportTo) continue;
    if (!played.empty() && played.back().result.level == r.level) {
      // A retry after a lost run: the first run stays the reported one.
      ++played.back().attempts;
      continue;
    }
    Row row;
    row.result = r;
    played.push_back(row);
  }
  if (failed) err << "talvrix: report balance: the autopilot got stuck (see the log)\n";
  if (naive) {
    for (Row& row : rows) {
      // Matches by level, since the naive player may have stopped early; rows without a match keep
      // naivePlayed false.
      const auto it = std::find_if(played.begin(), played.end(), [&row](const Row& p) {
        return p.result.level == row.result.level;
      });
      if (it == played.end()) continue;
      row.naive = it->result;
      row.naiveAttempts = it->attempts;
      row.naivePlayed = true;
    }
    // Levels the naive player did not reach are no failure, so only a stuck autopilot counts here,
    // unlike in the skilled pass below.
    return !failed;
  }
  rows = std::move(played);
  bool allPlayed = !failed;
  for (int level = options.reportFrom; level <= options.reportTo; ++level) {
    const bool reached = std::any_of(rows.begin(), rows.end(),
                                     [level](const Row& row) { return row.result.level == level; });
    if (!reached) {
      err << "talvrix: report balance: level " << level << " was never reached\n";
      allPlayed = false;
    }
  }
  return allPlayed;
}

// Returns 0 only when all wanted levels were played and both files were written. After incomplete
// play the report is still made from the rows there are, and the result is 1.
int BalanceReport::Run(const Options& options, std::ostream& out, std::ostream& err) {
  const ScratchDataDir work("balance");
  if (!work.Ok()) {
    err << "talvrix: report balance: cannot create a temporary folder\n";
    return 1;
  }
  std::vector<Row> rows;
  bool allPlayed = false;
  if (options.reportProgress == "continue") {
    allPlayed = PlayContinuing(options, work.Path(), Autopilot::Policy::Skilled, rows, err);
    // The naive pass can only fill existing rows, so it is pointless without any. Its call stands
    // left of the && so that it runs even when the skilled pass has reported a problem.
    if (!rows.empty())
      allPlayed =
          PlayContinuing(options, work.Path(), Autopilot::Policy::Naive, rows, err) && allPlayed;
  } else {
    allPlayed = PlayFresh(options, work.Path(), rows, err);
  }
  const std::map<int, int> offered = OfferedPerLevel(options.assetsDir);
  for (Row& row : rows) {
    const auto it = offered.find(row.result.level);
    if (it != offered.end()) row.offered = it->second;
  }
  // Printed before the files are written, so the figures are shown even if writing fails.
  out << Table(rows) << Summary(rows);

  std::error_code ec;
  // The error code is not examined: if the folder cannot be made, opening the CSV in it fails and
  // WriteFile reports that.
  std::filesystem::create_directories(options.reportOut, ec);
  const std::filesystem::path dir(options.reportOut);
  // The && skips the SVG once the CSV has failed, so an unwritable folder gives one message and
  // not two.
  const bool written = WriteFile(dir / "balance.csv", Csv(rows), err) &&
                       WriteFile(dir / "balance.svg", Svg(rows, options.reportProgress), err);
  return allPlayed && written ? 0 : 1;
}

}  // namespace App
