// Whole levels played headless through the program option, steered by the simple rule.

#include "app/LevelRun.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "tests/support/HeadlessWorld.h"

namespace {

App::Options LevelOptions(const std::string& name) {
  App::Options o;
  o.dataDir = TestSupport::ScratchDir(name);
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

TEST(LevelRun, PlayLevelImpliesHeadless) {
  std::vector<std::string> args = {"talvrix", "--play-level", "7", "--data-dir", "/tmp/x"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  App::Options o;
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
  // The four groups of 3 and the better boards (+15, +12) give 39 and two guns; a hand that
  // also reaches the other board of a pair gets more.
  int bullets = 0;
  int guns = 0;
  ASSERT_EQ(std::sscanf(line.c_str() + line.find("bullets "), "bullets %d/72, guns loaded %d",
                        &bullets, &guns),
            2)
      << line;
  EXPECT_GE(bullets, 39) << line;
  EXPECT_GE(guns, 2) << line;
  EXPECT_EQ(line.find("money +0"), std::string::npos) << line;
  EXPECT_EQ(line.back(), '\n');
}

TEST(LevelRun, HelicopterLevelFinishes) {
  const App::Options o = LevelOptions("LevelRunFive");
  std::ostringstream out;
  ASSERT_EQ(App::RunLevel(o, 5, out), 0);
  EXPECT_EQ(out.str().rfind("level 5: ", 0), 0u) << out.str();
}

TEST(LevelRun, NoLevelZero) {
  const App::Options o = LevelOptions("LevelRunZero");
  std::ostringstream out;
  EXPECT_EQ(App::RunLevel(o, 0, out), 1);
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
