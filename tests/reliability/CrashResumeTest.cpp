// The game killed in the middle of its second run and started again on the same data folder: it
// resumes from what was saved and plays that level on.

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "game/ui/WinScreen.h"
#include "sdk/RecordLog.h"
#include "tests/reliability/ChildGame.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;
using Reliability::ChildGame;

int CountNamed(const Sdk::RecordFile& file, const std::string& name) {
  int count = 0;
  for (const Sdk::Record& r : file.records)
    count += r.name == name ? 1 : 0;
  return count;
}

// Accepts an amount that is a base bonus within the screen's bounds times 1, 2, 3 or 5. The
// remainder is tested first because the division rounds down: 7 / 2 gives 3, yet 7 is not twice 3.
bool IsWinBonus(int amount) {
  for (const int m : {1, 2, 3, 5}) {
    if (amount % m == 0 && amount / m >= CoreUI::WinScreen::MIN_BONUS &&
        amount / m <= CoreUI::WinScreen::MAX_BONUS)
      return true;
  }
  return false;
}

TEST(CrashResume, KilledInTheSecondRunTheGameResumesThatLevel) {
  const std::string dir = TestSupport::ScratchDir("CrashResume");
  const std::string analyticsPath = dir + "/events-analytics.jsonl";
  const std::string money(CONFIG::KEY_MONEY);
  constexpr std::uint64_t SEED = 3;

  ChildGame child(dir, 100, SEED, dir + "/child.log");
  // The kill comes once the second run has started and saved money of its own.
  std::size_t secondRunFrom = 0;
  // The wait has two phases: first the event log is searched for the start of level 2, then only
  // the reports are watched.
  bool secondRun = false;
  const bool reached = child.ReadUntil(ChildGame::Clock::now() + std::chrono::seconds(60), [&] {
    if (!secondRun) {
      secondRun =
          TestSupport::ReadFile(analyticsPath).find("\"start_level_002\"") != std::string::npos;
      // Overwritten on each check until the start is seen, so it ends as the number of reports
      // read by then, and money committed in those does not count.
      secondRunFrom = child.Writes().size();
      return false;
    }
    for (std::size_t i = secondRunFrom; i < child.Writes().size(); ++i) {
      const ChildGame::Write& w = child.Writes()[i];
      if (w.key == money && w.stage == PrefsStore::WriteStage::Committed) return true;
    }
    return false;
  });
  ASSERT_TRUE(reached) << "the second run never started or earned nothing; see " << dir
                       << "/child.log";
  child.Kill();
  // Tells a child ended by the signal from one that exited by itself just before it.
  ASSERT_TRUE(WIFSIGNALED(child.Status()));
  ASSERT_EQ(child.LastCommitted(std::string(CONFIG::KEY_CURRENT_LEVEL)), "2")
      << "the kill came after the second run had ended";

  int moneyAtKill = 0;
  {
    // The inner scope closes this store before App::Run opens the same database below.
    const PrefsStore store(dir + "/prefs.db");
    ASSERT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_EQ(store.GetInt(CONFIG::KEY_CURRENT_LEVEL), 2);
    // The default of -1 keeps a missing entry apart from a saved 0; as "-1" it then fails the
    // lookup in `allowed`.
    moneyAtKill = store.GetInt(CONFIG::KEY_MONEY, -1);
    // The last committed value, or one whose write had begun when the kill came.
    const std::vector<std::optional<Reliability::Saved>> allowed =
        Reliability::AllowedAfterKill(child.Writes(), money, std::nullopt);
    // Rebuilt as text because the reports carry their values as text, and the kind has to match as
    // well.
    const std::optional<Reliability::Saved> saved =
        Reliability::Saved{PrefsStore::Kind::Int, std::to_string(moneyAtKill)};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), saved), allowed.end())
        << "money " << moneyAtKill << " after the kill";
  }

  App::Options o;
  o.headless = true;
  o.autoplay = true;
  // One level counted from the saved progress, so the game should play level 2 and not level 1.
  o.levels = 1;
  o.seed = SEED;
  o.ads = "ok";
  o.dataDir = dir;
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  std::ostringstream caught;
  std::streambuf* old = std::cout.rdbuf(caught.rdbuf());
  const int status = App::Run(o);
  // Restored before the first ASSERT, which returns from the test on failure and would leave
  // std::cout writing to a destroyed buffer.
  std::cout.rdbuf(old);
  const std::string out = caught.str();
  ASSERT_EQ(status, 0) << out;

  // From "level 2: win, ..., money +35" the groups are 2, win and +35; std::stoi accepts the plus
  // sign.
  static const std::regex LINE(R"(level (\d+): (win|lose), .*, money ([+-]\d+)\n)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, LINE)) << out;
  EXPECT_EQ(m[1], "2") << "the restarted game played another level: " << out;
  const bool win = m[2] == "win";
  const int earned = std::stoi(m[3]);

  const PrefsStore store(dir + "/prefs.db");
  EXPECT_EQ(store.GetInt(CONFIG::KEY_CURRENT_LEVEL), win ? 3 : 2);
  // What the printed earnings do not explain. With 40 at the kill, +35 earned and 90 saved at the
  // end, the bonus is 15; after a loss nothing may be left over.
  const int bonus = store.GetInt(CONFIG::KEY_MONEY) - moneyAtKill - earned;
  if (win) {
    EXPECT_TRUE(IsWinBonus(bonus)) << "money after the win is off by " << bonus;
  } else {
    EXPECT_EQ(bonus, 0);
  }

  // Both starts of level 2 were reported; the killed run had not reached the wall.
  const Sdk::RecordFile analytics = Sdk::ReadRecords(analyticsPath);
  const Sdk::RecordFile attribution = Sdk::ReadRecords(dir + "/events-attribution.jsonl");
  // A record cut off by the kill must be gone by now: one appended straight after the fragment
  // would have made a damaged line.
  EXPECT_EQ(analytics.damagedLines + attribution.damagedLines, 0);
  EXPECT_EQ(CountNamed(analytics, "start_level_001"), 1);
  EXPECT_EQ(CountNamed(analytics, "start_level_002"), 2);
  // Depends on the result of the resumed run, whereas completed_level_2 below is expected once
  // whether it won or lost.
  EXPECT_EQ(CountNamed(analytics, "win_level_002"), win ? 1 : 0);
  EXPECT_EQ(CountNamed(attribution, "completed_level_1"), 1);
  EXPECT_EQ(CountNamed(attribution, "completed_level_2"), 1);
}

}  // namespace
