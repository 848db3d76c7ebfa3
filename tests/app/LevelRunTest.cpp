// Whole levels played headless through the program option, steered by the simple rule.

#include "app/LevelRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Each test passes its own name and so gets its own data folder, while the assets are the shipped
// ones.
App::Options LevelOptions(const std::string& name) {
  App::Options o;
  o.dataDir = TestSupport::ScratchDir(name);
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

// A set has no trace of the order in which the folder was listed, so two listings can be compared
// directly. Subfolders are named but not entered.
std::set<std::string> FileNames(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(LevelRun, PlayLevelLeavesThePlayersSaveAlone) {
  const App::Options o = LevelOptions("LevelRunKeepsSave");
  {
    // The store lives only inside this block, so it is closed before the bytes of its file are
    // read for the comparison.
    Engine::PrefsStore store((std::filesystem::path(o.dataDir) / "prefs.db").string());
    store.SetInt(CONFIG::KEY_CURRENT_LEVEL, 4);
    store.SetInt(CONFIG::KEY_MONEY, 1753);
  }
  const std::filesystem::path prefs = std::filesystem::path(o.dataDir) / "prefs.db";
  const std::string before = TestSupport::ReadFile(prefs);
  const std::set<std::string> filesBefore = FileNames(o.dataDir);
  // Two empty files would compare equal and prove nothing.
  ASSERT_FALSE(before.empty());
  // The run's own folder goes under TMPDIR; it must be gone afterwards.
  const std::string tmp = TestSupport::ScratchDir("LevelRunKeepsSaveTmp");
  const char* oldTmp = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer from getenv; after that, oldTmp
  // serves only to tell an unset variable from a set one.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  ::setenv("TMPDIR", tmp.c_str(), 1);

  std::ostringstream out;
  // The status is kept and asserted only once TMPDIR is restored: a failing ASSERT leaves the test
  // at once and would pass the changed variable on to later tests.
  const int status = App::RunLevel(o, 2, out);

  if (oldTmp) {
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_EQ(status, 0);
  EXPECT_EQ(out.str().rfind("level 2: ", 0), 0u) << out.str();
  EXPECT_EQ(TestSupport::ReadFile(prefs), before) << "the saved progress changed";
  EXPECT_EQ(FileNames(o.dataDir), filesBefore);
  EXPECT_TRUE(FileNames(tmp).empty()) << "the run's temporary folder was left behind";
  // Opened after the byte and folder comparisons, so this store cannot influence them.
  const Engine::PrefsStore store(prefs.string());
  std::map<std::string, std::string> saved;
  for (const auto& e : store.Dump())
    saved[e.key] = e.value;
  EXPECT_EQ(saved[std::string(CONFIG::KEY_CURRENT_LEVEL)], "4");
  EXPECT_EQ(saved[std::string(CONFIG::KEY_MONEY)], "1753");
}

TEST(LevelRun, PlayLevelImpliesHeadless) {
  std::vector<std::string> args = {"talvrix", "--play-level", "7", "--data-dir", "/tmp/x"};
  // These pointers lead into the strings of `args`, which must neither move nor go away until
  // parsing is done.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  App::Options o;
  // A status of -1 tells the caller to go on and run; 0 and above are exit statuses.
  ASSERT_EQ(App::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o), -1);
  EXPECT_EQ(o.playLevel, 7);
  EXPECT_TRUE(o.headless);
}

TEST(LevelRun, LevelOneIsWonWithItsBulletsAndMoney) {
  const App::Options o = LevelOptions("LevelRunOne");
  std::ostringstream out;
  ASSERT_EQ(App::RunLevel(o, 1, out), 0);
  const std::string line = out.str();
  EXPECT_EQ(line.rfind("level 1: win, ", 0), 0u) << line;
  // The groups of 4, 4, 4 and 3 and the better boards (+15, +12) give 42 and two guns; a hand
  // that also reaches the other board of a pair gets more.
  int bullets = 0;
  int guns = 0;
  // sscanf returns how many numbers it filled in. Getting 2 also means that the text between them,
  // with its total of 72, matched.
  ASSERT_EQ(std::sscanf(line.c_str() + line.find("bullets "), "bullets %d/72, guns loaded %d",
                        &bullets, &guns),
            2)
      << line;
  // The groups give 4 + 4 + 4 + 3 = 15 and the boards 15 + 12 = 27, together 42. It is a lower
  // bound, as the steering may collect more.
  EXPECT_GE(bullets, 42) << line;
  EXPECT_GE(guns, 2) << line;
  EXPECT_EQ(line.find("money +0"), std::string::npos) << line;
  EXPECT_EQ(line.back(), '\n');
}

// Only the end of the run and its report are required; a win or a loss both pass.
TEST(LevelRun, HelicopterLevelFinishes) {
  const App::Options o = LevelOptions("LevelRunFive");
  std::ostringstream out;
  ASSERT_EQ(App::RunLevel(o, 5, out), 0);
  EXPECT_EQ(out.str().rfind("level 5: ", 0), 0u) << out.str();
}

// Levels count from 1, so 0 is refused with status 1 and no report line is written.
TEST(LevelRun, NoLevelZero) {
  const App::Options o = LevelOptions("LevelRunZero");
  std::ostringstream out;
  EXPECT_EQ(App::RunLevel(o, 0, out), 1);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
