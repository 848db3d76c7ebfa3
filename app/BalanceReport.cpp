#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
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
#include "game/scene/GameScene.h"

namespace App {
namespace {

// Layout of the SVG, in pixels.
constexpr double SVG_WIDTH = 1000.0;
constexpr double SVG_HEIGHT = 760.0;
constexpr double PLOT_LEFT = 80.0;
constexpr double PLOT_RIGHT = 970.0;
constexpr double DURATION_TOP = 90.0;
constexpr double DURATION_BOTTOM = 350.0;
constexpr double MONEY_TOP = 440.0;
constexpr double MONEY_BOTTOM = 700.0;
constexpr const char* WIN_COLOUR = "#2e9e4f";
constexpr const char* LOSE_COLOUR = "#d64541";
constexpr const char* LIMIT_COLOUR = "#e08a00";

/// The least "nice" number (1, 2 or 5 times a power of ten) at least `value`.
double NiceCeiling(double value) {
  if (value <= 0.0) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10.0 * power;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    err << "talvrix: report balance: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

/// One bar chart of the SVG: a value per row, the rows' results as colours.
template <typename Value>
void BarChart(std::ostringstream& svg, const std::vector<BalanceReport::Row>& rows,
              const char* kind, const char* title, const char* axis, double top, double bottom,
              double maxValue, double tickStep, Value value) {
  const double width = PLOT_RIGHT - PLOT_LEFT;
  const double height = bottom - top;
  const double band = rows.empty() ? width : width / static_cast<double>(rows.size());
  auto y = [&](double v) { return bottom - std::clamp(v / maxValue, 0.0, 1.0) * height; };
  svg << fmt::format(
      "<text class=\"chart-title\" x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"16\" "
      "font-weight=\"bold\" text-anchor=\"middle\">{}</text>\n",
      (PLOT_LEFT + PLOT_RIGHT) / 2, top - 14, title);
  svg << fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\" "
      "transform=\"rotate(-90 {:.1f} {:.1f})\">{}</text>\n",
      PLOT_LEFT - 52, (top + bottom) / 2, PLOT_LEFT - 52, (top + bottom) / 2, axis);
  for (double t = 0.0; t <= maxValue + 1e-9; t += tickStep) {
    svg << fmt::format(
        "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#dddddd\"/>\n"
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" text-anchor=\"end\">{:g}</text>\n",
        PLOT_LEFT, y(t), PLOT_RIGHT, y(t), PLOT_LEFT - 6, y(t) + 4, t);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Autopilot::LevelResult& r = rows[i].result;
    const double v = std::max(0.0, static_cast<double>(value(r)));
    const double x = PLOT_LEFT + band * static_cast<double>(i);
    svg << fmt::format(
        "<rect class=\"bar {} {}\" data-level=\"{}\" x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" "
        "height=\"{:.1f}\" fill=\"{}\"><title>level {}: {}, {:g}</title></rect>\n",
        kind, r.win ? "win" : "lose", r.level, x + band * 0.15, y(v), band * 0.7, bottom - y(v),
        r.win ? WIN_COLOUR : LOSE_COLOUR, r.level, r.win ? "win" : "lose", v);
    svg << fmt::format(
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"9\" text-anchor=\"middle\">{}</text>\n",
        x + band * 0.5, bottom + 13, r.level);
  }
  svg << fmt::format(
      "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#333333\"/>\n"
      "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#333333\"/>\n",
      PLOT_LEFT, top, PLOT_LEFT, bottom, PLOT_LEFT, bottom, PLOT_RIGHT, bottom);
  svg << fmt::format(
      "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"13\" text-anchor=\"middle\">Level</text>\n",
      (PLOT_LEFT + PLOT_RIGHT) / 2, bottom + 32);
}

}  // namespace

std::string BalanceReport::Table(const std::vector<Row>& rows) {
  std::string table =
      fmt::format("{:>5}  {:<6}  {:>7}  {:>7}  {:>4}  {:>7}  {:>6}  {:>6}  {:>4}\n", "level",
                  "result", "seconds", "bullets", "guns", "enemies", "blocks", "money", "runs");
  for (const Row& row : rows) {
    const Autopilot::LevelResult& r = row.result;
    table += fmt::format("{:>5}  {:<6}  {:>7.1f}  {:>4}/{:<2}  {:>4}  {:>7}  {:>6}  {:>6}  {:>4}\n",
                         r.level, r.win ? "win" : "lose", r.seconds, r.counters.bullets,
                         r.counters.maxBullets, r.counters.gunsLoaded, r.counters.enemiesKilled,
                         r.counters.blocksBroken, r.money, row.attempts);
  }
  return table;
}

std::string BalanceReport::Csv(const std::vector<Row>& rows) {
  std::string csv =
      "level,result,seconds,bullets,max_bullets,guns_loaded,enemies_killed,blocks_broken,money,"
      "runs\n";
  for (const Row& row : rows) {
    const Autopilot::LevelResult& r = row.result;
    csv += fmt::format("{},{},{:.1f},{},{},{},{},{},{},{}\n", r.level, r.win ? "win" : "lose",
                       r.seconds, r.counters.bullets, r.counters.maxBullets, r.counters.gunsLoaded,
                       r.counters.enemiesKilled, r.counters.blocksBroken, r.money, row.attempts);
  }
  return csv;
}

std::string BalanceReport::Svg(const std::vector<Row>& rows, const std::string& progress) {
  double longest = 0.0;
  int richest = 0;
  for (const Row& row : rows) {
    longest = std::max(longest, row.result.seconds);
    richest = std::max(richest, row.result.money);
  }
  const double secondsMax = std::ceil(std::max(longest, MAX_SECONDS + 10.0) / 15.0) * 15.0;
  const double moneyMax = NiceCeiling(std::max(1, richest));
  const int first = rows.empty() ? 0 : rows.front().result.level;
  const int last = rows.empty() ? 0 : rows.back().result.level;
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

  BarChart(svg, rows, "duration", "Duration per level", "Game seconds", DURATION_TOP,
           DURATION_BOTTOM, secondsMax, 15.0,
           [](const Autopilot::LevelResult& r) { return r.seconds; });
  for (const double limit : {MIN_SECONDS, MAX_SECONDS}) {
    const double y = DURATION_BOTTOM - limit / secondsMax * (DURATION_BOTTOM - DURATION_TOP);
    svg << fmt::format(
        "<line class=\"limit\" data-seconds=\"{:g}\" x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" "
        "y2=\"{:.1f}\" stroke=\"{}\" stroke-width=\"2\" stroke-dasharray=\"8 4\"/>\n"
        "<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"11\" fill=\"{}\" text-anchor=\"end\">"
        "{:g} s limit</text>\n",
        limit, PLOT_LEFT, y, PLOT_RIGHT, y, LIMIT_COLOUR, PLOT_RIGHT, y - 4, LIMIT_COLOUR, limit);
  }
  BarChart(svg, rows, "money", "Money earned on the track per level", "Money", MONEY_TOP,
           MONEY_BOTTOM, moneyMax, moneyMax / 5.0,
           [](const Autopilot::LevelResult& r) { return r.money; });

  // The legend, top right.
  const double lx = PLOT_RIGHT - 250.0;
  const double ly = 44.0;
  svg << fmt::format(
      "<g class=\"legend\">\n"
      "<rect x=\"{0:.1f}\" y=\"{1:.1f}\" width=\"12\" height=\"12\" fill=\"{2}\"/>"
      "<text x=\"{3:.1f}\" y=\"{4:.1f}\" font-size=\"12\">win</text>\n"
      "<rect x=\"{5:.1f}\" y=\"{1:.1f}\" width=\"12\" height=\"12\" fill=\"{6}\"/>"
      "<text x=\"{7:.1f}\" y=\"{4:.1f}\" font-size=\"12\">lose</text>\n"
      "<line x1=\"{8:.1f}\" y1=\"{9:.1f}\" x2=\"{10:.1f}\" y2=\"{9:.1f}\" stroke=\"{11}\" "
      "stroke-width=\"2\" stroke-dasharray=\"8 4\"/>"
      "<text x=\"{12:.1f}\" y=\"{4:.1f}\" font-size=\"12\">duration limits</text>\n"
      "</g>\n",
      lx, ly, WIN_COLOUR, lx + 16, ly + 11, lx + 50, LOSE_COLOUR, lx + 66, lx + 110, ly + 6,
      lx + 140, LIMIT_COLOUR, lx + 146);
  svg << "</svg>\n";
  return svg.str();
}

std::string BalanceReport::Summary(const std::vector<Row>& rows) {
  if (rows.empty()) return "summary: no level played\n";
  int won = 0;
  const Row* shortest = &rows.front();
  const Row* longest = &rows.front();
  std::string outside;
  for (const Row& row : rows) {
    const Autopilot::LevelResult& r = row.result;
    if (r.win) ++won;
    if (r.seconds < shortest->result.seconds) shortest = &row;
    if (r.seconds > longest->result.seconds) longest = &row;
    if (r.seconds < MIN_SECONDS || r.seconds > MAX_SECONDS)
      outside +=
          fmt::format("{}level {} ({:.1f} s)", outside.empty() ? "" : ", ", r.level, r.seconds);
  }
  return fmt::format(
      "summary: won {} of {} levels, shortest level {} ({:.1f} s), longest level {} ({:.1f} s), "
      "outside {:g}..{:g} s: {}\n",
      won, rows.size(), shortest->result.level, shortest->result.seconds, longest->result.level,
      longest->result.seconds, MIN_SECONDS, MAX_SECONDS, outside.empty() ? "none" : outside);
}

bool BalanceReport::PlayFresh(const Options& options, const std::string& workDir,
                              std::vector<Row>& rows, std::ostream& err) {
  bool allPlayed = true;
  for (int level = options.reportFrom; level <= options.reportTo; ++level) {
    Options o = options;
    o.dataDir = (std::filesystem::path(workDir) / fmt::format("level-{}", level)).string();
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    Row row;
    std::string error;
    if (!PlayLevel(o, level, row.result, error)) {
      err << "talvrix: report balance: level " << level << ": " << error << "\n";
      allPlayed = false;
      continue;
    }
    rows.push_back(row);
  }
  return allPlayed;
}

bool BalanceReport::PlayContinuing(const Options& options, const std::string& workDir,
                                   std::vector<Row>& rows, std::ostream& err) {
  Options o = options;
  o.dataDir = workDir;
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
  config.levels = options.reportTo * MAX_RUNS_PER_LEVEL;
  config.untilLevel = options.reportTo;
  config.failed = &failed;
  config.results = &results;
  world.CreateGameObject("Autopilot")
      .AddComponent<Autopilot>()
      .Configure(config, *scene.hand, *scene.map, *scene.ui);
  while (!world.QuitRequested())
    world.Step();
  world.Quit();

  for (const Autopilot::LevelResult& r : results) {
    if (r.level < options.reportFrom || r.level > options.reportTo) continue;
    if (!rows.empty() && rows.back().result.level == r.level) {
      // A retry after a lost run: the first run stays the reported one.
      ++rows.back().attempts;
      continue;
    }
    rows.push_back({r, 1});
  }
  if (failed) err << "talvrix: report balance: the autopilot got stuck (see the log)\n";
  bool allPlayed = !failed;
  for (int level = options.reportFrom; level <= options.reportTo; ++level) {
    const bool played = std::any_of(rows.begin(), rows.end(),
                                    [level](const Row& row) { return row.result.level == level; });
    if (!played) {
      err << "talvrix: report balance: level " << level << " was never reached\n";
      allPlayed = false;
    }
  }
  return allPlayed;
}

int BalanceReport::Run(const Options& options, std::ostream& out, std::ostream& err) {
  const ScratchDataDir work("balance");
  if (!work.Ok()) {
    err << "talvrix: report balance: cannot create a temporary folder\n";
    return 1;
  }
  std::vector<Row> rows;
  const bool allPlayed = options.reportProgress == "continue"
                             ? PlayContinuing(options, work.Path(), rows, err)
                             : PlayFresh(options, work.Path(), rows, err);
  out << Table(rows) << Summary(rows);

  std::error_code ec;
  std::filesystem::create_directories(options.reportOut, ec);
  const std::filesystem::path dir(options.reportOut);
  const bool written = WriteFile(dir / "balance.csv", Csv(rows), err) &&
                       WriteFile(dir / "balance.svg", Svg(rows, options.reportProgress), err);
  return allPlayed && written ? 0 : 1;
}

}  // namespace App
