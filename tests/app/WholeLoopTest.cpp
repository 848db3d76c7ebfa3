// Three levels from a fresh install, tapped through by the autopilot: what is saved afterwards and
// what the outside services were told, checked against the rules of the game rather than against
// a recording of one walk.

#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "game/data/DataBaseManager.h"
#include "game/ui/WinScreen.h"
#include "sdk/RecordLog.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

/// One "level L: ..." line of the program.
struct LevelLine {
  int level = 0;
  bool win = false;
  int gunsLoaded = 0;
  int money = 0;
};

struct Commit {
  std::string key;
  std::string value;
};

/// What one whole-loop session left behind.
struct Session {
  int status = -1;
  std::string out;
  std::string dataDir;
  std::vector<LevelLine> levels;
  /// Every committed preference write, in order.
  std::vector<Commit> commits;
};

void KeepCommit(const PrefsStore::WriteNotice& notice, void* context) {
  if (notice.stage != PrefsStore::WriteStage::Committed) return;
  static_cast<std::vector<Commit>*>(context)->push_back(
      {std::string(notice.key), std::string(notice.value)});
}

std::vector<LevelLine> ParseLevels(const std::string& out) {
  static const std::regex LINE(
      R"(^level (\d+): (win|lose), [0-9.]+ s, bullets \d+/\d+, guns loaded (\d+), enemies killed )"
      R"(\d+, blocks broken \d+, money ([+-]\d+)$)");
  std::vector<LevelLine> levels;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("level ", 0) != 0) continue;
    std::smatch m;
    if (!std::regex_match(line, m, LINE)) {
      ADD_FAILURE() << "unexpected level line: " << line;
      continue;
    }
    levels.push_back({std::stoi(m[1]), m[2] == "win", std::stoi(m[3]), std::stoi(m[4])});
  }
  return levels;
}

// The seed gives a walk with a rewarded video on a win screen, so the ad funnel is exercised.
constexpr std::uint64_t SEED = 5;

class WholeLoop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new Session();
    App::Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 3;
    o.seed = SEED;
    o.ads = "ok";
    o.dataDir = TestSupport::ScratchDir("WholeLoop");
    o.assetsDir = TestSupport::SourceDir() + "/assets";
    session_->dataDir = o.dataDir;

    PrefsStore::SetWriteObserver(KeepCommit, &session_->commits);
    std::ostringstream caught;
    std::streambuf* old = std::cout.rdbuf(caught.rdbuf());
    session_->status = App::Run(o);
    std::cout.rdbuf(old);
    PrefsStore::SetWriteObserver(nullptr);
    session_->out = caught.str();
    session_->levels = ParseLevels(session_->out);
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(session_->status, 0) << session_->out;
    ASSERT_EQ(session_->levels.size(), 3u) << session_->out;
  }

  static const Session& Played() { return *session_; }
  static std::string DataFile(const char* name) {
    return (std::filesystem::path(session_->dataDir) / name).string();
  }

 private:
  static Session* session_;
};

Session* WholeLoop::session_ = nullptr;

std::string GunKey(std::string_view stem, int type, int index, std::string_view suffix = {}) {
  return fmt::format("{}_{}_{}{}", stem, type, index, suffix);
}

/// A win bonus: 140 to 170, plain or times 2, 3 or 5 after a video.
bool IsWinBonus(int amount) {
  for (const int m : {1, 2, 3, 5}) {
    if (amount % m == 0 && amount / m >= CoreUI::WinScreen::MIN_BONUS &&
        amount / m <= CoreUI::WinScreen::MAX_BONUS)
      return true;
  }
  return false;
}

TEST_F(WholeLoop, LevelsFollowOnAndTheSavedLevelIsTheNextToPlay) {
  const std::vector<LevelLine>& levels = Played().levels;
  int expected = 1;
  for (const LevelLine& l : levels) {
    EXPECT_EQ(l.level, expected) << Played().out;
    if (l.win) ++expected;
  }
  const PrefsStore store(DataFile("prefs.db"));
  EXPECT_EQ(store.GetInt(CONFIG::KEY_CURRENT_LEVEL, -1), expected);
  EXPECT_EQ(store.GetInt(CONFIG::KEY_FIRST_OPEN_APP, -1), 1);
  EXPECT_EQ(store.IntegrityCheck(), "ok");
}

// Money only ever grows here (the autopilot buys nothing): by what each run's level line reports,
// and on each win by one bonus claimed on the win screen.
TEST_F(WholeLoop, SavedMoneyIsTheRunsEarningsPlusOneBonusPerWin) {
  int money = 0;  // a fresh install
  int runDeltas = 0;
  int runLines = 0;
  std::size_t next = 0;
  const std::vector<Commit>& commits = Played().commits;
  // Splits the money commits at the level raise of each win; the bonus is the first money commit
  // after it.
  for (const LevelLine& l : Played().levels) {
    runLines += l.money;
    if (!l.win) continue;
    for (; next < commits.size() && commits[next].key != CONFIG::KEY_CURRENT_LEVEL; ++next) {
      if (commits[next].key != CONFIG::KEY_MONEY) continue;
      const int value = std::stoi(commits[next].value);
      EXPECT_GT(value, money) << "money went down or stood still at commit " << next;
      runDeltas += value - money;
      money = value;
    }
    ASSERT_LT(next, commits.size()) << "level " << l.level << " won but the level was not raised";
    EXPECT_EQ(commits[next].value, std::to_string(l.level + 1));
    EXPECT_EQ(runDeltas, runLines) << "money of the runs up to level " << l.level;
    runDeltas = runLines = 0;
    ++next;
    for (; next < commits.size() && commits[next].key != CONFIG::KEY_MONEY; ++next) {
    }
    ASSERT_LT(next, commits.size()) << "no bonus saved after winning level " << l.level;
    const int bonus = std::stoi(commits[next].value) - money;
    EXPECT_TRUE(IsWinBonus(bonus)) << "bonus " << bonus << " after level " << l.level;
    money += bonus;
    ++next;
  }
  for (; next < commits.size(); ++next) {
    if (commits[next].key != CONFIG::KEY_MONEY) continue;
    runDeltas += std::stoi(commits[next].value) - money;
    money = std::stoi(commits[next].value);
  }
  EXPECT_EQ(runDeltas, runLines) << "money of the runs after the last win";

  const PrefsStore store(DataFile("prefs.db"));
  EXPECT_EQ(store.GetInt(CONFIG::KEY_MONEY, -1), money);
}

// After each win the shop grows the gun after the chosen one of every type that was loaded; a
// full gun 2 of types 1 and 2 is given away and equipped, any other full gun is taken by video
// or left at full progress.
TEST_F(WholeLoop, GunProgressGrowsForTheTypesThatTookPart) {
  const PrefsStore store(DataFile("prefs.db"));
  constexpr int TYPES = CONFIG::AMOUNT_GUN_TYPES;
  constexpr int GUNS = CONFIG::AMOUNT_GUNS;
  std::array<std::array<float, GUNS + 1>, TYPES + 1> progress{};
  std::array<std::array<int, GUNS + 1>, TYPES + 1> unlocked{};
  std::array<int, TYPES + 1> chosen{};
  for (int t = 1; t <= TYPES; ++t) {
    progress[t][1] = 1.0f;
    unlocked[t][1] = 1;
    chosen[t] = 1;
  }
  for (const LevelLine& l : Played().levels) {
    if (!l.win) continue;
    for (int t = 1; t <= l.gunsLoaded; ++t) {
      const int k = chosen[t];
      if (k > GUNS - 1) continue;
      const int g = k + 1;
      if (progress[t][g] >= 0.999f || unlocked[t][g] == 1) continue;
      float grown = progress[t][g] + DataCore::DataBaseManager::PROGRESS_GUNS[t - 1];
      if (grown >= 0.99f) grown = 1.0f;
      progress[t][g] = grown;
      if (grown < 1.0f) continue;
      const bool free = (t == 1 || t == 2) && g == 2;
      // Anything but a free gun went through the unlock screen: its flag says how.
      if (free || store.GetInt(GunKey(CONFIG::KEY_UNLOCKED_GUN, t, g), 0) == 1) {
        unlocked[t][g] = 1;
        chosen[t] = g;
      }
    }
  }
  for (int t = 1; t <= TYPES; ++t) {
    EXPECT_EQ(store.GetInt(fmt::format("{}_{}", CONFIG::KEY_INDEX_CHOOSED_GUN, t), 1), chosen[t])
        << "chosen gun of type " << t;
    for (int g = 1; g <= GUNS; ++g) {
      EXPECT_FLOAT_EQ(store.GetFloat(GunKey(CONFIG::KEY_UNLOCKED_GUN, t, g, "_PROGRESS"), 0.0f),
                      progress[t][g])
          << "progress of gun " << g << " of type " << t;
      EXPECT_EQ(store.GetInt(GunKey(CONFIG::KEY_UNLOCKED_GUN, t, g), 0), unlocked[t][g])
          << "flag of gun " << g << " of type " << t;
    }
  }
}

std::string Padded(int level) {
  return fmt::format("{:03d}", level);
}

/// The names of `file` in order, keeping those that start with one of `prefixes`.
std::vector<std::string> Names(const Sdk::RecordFile& file,
                               std::initializer_list<std::string_view> prefixes) {
  std::vector<std::string> names;
  for (const Sdk::Record& r : file.records) {
    for (const std::string_view p : prefixes) {
      if (r.name.rfind(p, 0) == 0) {
        names.push_back(r.name);
        break;
      }
    }
  }
  return names;
}

std::int64_t FrameOf(const Sdk::RecordFile& file, const std::string& name) {
  for (const Sdk::Record& r : file.records) {
    if (r.name == name) return r.frame;
  }
  return -1;
}

TEST_F(WholeLoop, LevelEventsNameEachRunInOrder) {
  const Sdk::RecordFile analytics = Sdk::ReadRecords(DataFile("events-analytics.jsonl"));
  const Sdk::RecordFile attribution = Sdk::ReadRecords(DataFile("events-attribution.jsonl"));
  ASSERT_TRUE(analytics.opened && attribution.opened);
  EXPECT_EQ(analytics.damagedLines + attribution.damagedLines, 0);

  std::vector<std::string> wantedAnalytics;
  std::vector<std::string> wantedAttribution;
  for (const LevelLine& l : Played().levels) {
    wantedAnalytics.push_back("start_level_" + Padded(l.level));
    if (l.win) wantedAnalytics.push_back("win_level_" + Padded(l.level));
    // Sent when the guns reach the wall or none could be loaded, won or lost.
    wantedAttribution.push_back("completed_level_" + std::to_string(l.level));
  }
  EXPECT_EQ(Names(analytics, {"start_level_", "win_level_"}), wantedAnalytics);
  EXPECT_EQ(Names(attribution, {"completed_level_"}), wantedAttribution);

  for (const LevelLine& l : Played().levels) {
    if (!l.win) continue;
    const std::int64_t start = FrameOf(analytics, "start_level_" + Padded(l.level));
    const std::int64_t completed =
        FrameOf(attribution, "completed_level_" + std::to_string(l.level));
    const std::int64_t win = FrameOf(analytics, "win_level_" + Padded(l.level));
    EXPECT_LT(start, completed) << "level " << l.level;
    EXPECT_LE(completed, win) << "level " << l.level;
  }

  // Nothing else is sent: every name is one of the game's events, a session mark at most once.
  const std::regex analyticsNames(
      "start_level_\\d{3}|win_level_\\d{3}|ad_impression|session_(2|5|10|15|20|30)m");
  const std::regex attributionNames(
      "completed_level_([1-9]|1\\d|20)|af_rewarded_ad_eligible|af_rewarded_api_called|"
      "af_rewarded_ad_displayed");
  std::map<std::string, int> sessions;
  for (const Sdk::Record& r : analytics.records) {
    EXPECT_TRUE(std::regex_match(r.name, analyticsNames)) << r.name;
    if (r.name.rfind("session_", 0) == 0) {
      EXPECT_EQ(++sessions[r.name], 1) << r.name;
    }
    if (r.name != "ad_impression") {
      EXPECT_TRUE(r.params.empty()) << r.name;
    }
  }
  for (const Sdk::Record& r : attribution.records) {
    EXPECT_TRUE(std::regex_match(r.name, attributionNames)) << r.name;
  }
}

std::string Text(const std::vector<Sdk::Param>& params, std::string_view key) {
  const Sdk::ParamValue* v = Sdk::FindParam(params, key);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<missing>";
}

double Number(const std::vector<Sdk::Param>& params, std::string_view key) {
  const Sdk::ParamValue* v = Sdk::FindParam(params, key);
  return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : std::nan("");
}

// Each video shown went eligible (requested) -> displayed with an availability report before it,
// and its impression reached both the analytics event and the attribution's revenue record.
TEST_F(WholeLoop, EachVideoShownIsReportedThroughTheWholeFunnel) {
  const Sdk::RecordFile attribution = Sdk::ReadRecords(DataFile("events-attribution.jsonl"));
  const Sdk::RecordFile analytics = Sdk::ReadRecords(DataFile("events-analytics.jsonl"));
  const Sdk::RecordFile impressions = Sdk::ReadRecords(DataFile("ad-impressions.jsonl"));
  const Sdk::RecordFile revenue = Sdk::ReadRecords(DataFile("ad-revenue.jsonl"));

  bool available = false;
  bool requested = false;
  int displayed = 0;
  for (const Sdk::Record& r : attribution.records) {
    if (r.name == "af_rewarded_api_called") available = true;
    if (r.name == "af_rewarded_ad_eligible") requested = true;
    if (r.name != "af_rewarded_ad_displayed") continue;
    EXPECT_TRUE(available) << "video displayed at frame " << r.frame << " with none available";
    EXPECT_TRUE(requested) << "video displayed at frame " << r.frame << " without a request";
    available = requested = false;
    ++displayed;
  }
  ASSERT_GE(displayed, 1) << "this seed's walk shows no video; the funnel went untested";

  std::vector<const Sdk::Record*> adEvents;
  for (const Sdk::Record& r : analytics.records) {
    if (r.name == "ad_impression") adEvents.push_back(&r);
  }
  ASSERT_EQ(impressions.records.size(), static_cast<std::size_t>(displayed));
  ASSERT_EQ(adEvents.size(), impressions.records.size());
  ASSERT_EQ(revenue.records.size(), impressions.records.size());
  for (std::size_t i = 0; i < impressions.records.size(); ++i) {
    const std::vector<Sdk::Param>& shown = impressions.records[i].params;
    const std::vector<Sdk::Param>& event = adEvents[i]->params;
    std::vector<std::string> keys;
    for (const Sdk::Param& p : event)
      keys.push_back(p.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                              "ad_format", "currency", "value"}));
    EXPECT_NE(Text(event, "ad_platform"), "<missing>");
    EXPECT_EQ(Text(event, "ad_source"), Text(shown, "ad_network"));
    EXPECT_EQ(Text(event, "ad_unit_name"), Text(shown, "instance_name"));
    EXPECT_EQ(Text(event, "ad_format"), Text(shown, "ad_unit"));
    EXPECT_EQ(Text(event, "currency"), "USD");
    EXPECT_EQ(Number(event, "value"), Number(shown, "revenue"));

    const std::vector<Sdk::Param>& record = revenue.records[i].params;
    EXPECT_EQ(Text(record, "network"), Text(shown, "ad_network"));
    EXPECT_EQ(Number(record, "revenue"), Number(shown, "revenue"));
    EXPECT_EQ(Text(record, "currency"), "USD");
    EXPECT_EQ(Text(record, "ad_unit"), Text(shown, "instance_id"));
  }
}

}  // namespace
