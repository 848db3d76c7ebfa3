// The autopilot walking the whole game loop headless, as `talvrix --headless --autoplay` does.

#include "app/Autopilot.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "tests/support/HeadlessWorld.h"

namespace {

App::Options AutoplayOptions(const std::string& name, int levels) {
  App::Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = levels;
  o.dataDir = TestSupport::ScratchDir(name);
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

/// Runs the program as the options say with its standard output caught.
int RunCaught(const App::Options& o, std::string& out) {
  std::ostringstream caught;
  std::streambuf* old = std::cout.rdbuf(caught.rdbuf());
  const int status = App::Run(o);
  std::cout.rdbuf(old);
  out = caught.str();
  return status;
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

TEST(Autopilot, FreshInstallWalksHomeRunWinShopHome) {
  const App::Options o = AutoplayOptions("AutopilotOne", 1);
  std::string out;
  ASSERT_EQ(RunCaught(o, out), 0) << out;
  const std::vector<std::string> levels = Lines(out, "level ");
  ASSERT_EQ(levels.size(), 1u) << out;
  EXPECT_EQ(levels[0].rfind("1: win, ", 0), 0u) << out;
  EXPECT_NE(levels[0].find("bullets "), std::string::npos);
  // Home, Win, Shop and Home again in this order (the settings popup comes in between).
  const std::vector<std::string> screens = Lines(out, "screen: ");
  const std::vector<std::string> wanted = {"Home", "Win", "Shop", "Home"};
  std::size_t next = 0;
  for (const std::string& s : screens) {
    if (next < wanted.size() && s == wanted[next]) ++next;
  }
  EXPECT_EQ(next, wanted.size()) << out;
  EXPECT_NE(std::find(screens.begin(), screens.end(), "Settings"), screens.end()) << out;
  // The level line comes between the run's start and the win screen.
  EXPECT_LT(out.find("level 1: "), out.find("screen: Win")) << out;
}

TEST(Autopilot, ThreeLevelsAdvanceTheSavedLevel) {
  const App::Options o = AutoplayOptions("AutopilotThree", 3);
  std::string out;
  ASSERT_EQ(RunCaught(o, out), 0) << out;
  const std::vector<std::string> levels = Lines(out, "level ");
  ASSERT_EQ(levels.size(), 3u) << out;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(levels[i].rfind(std::to_string(i + 1) + ": win, ", 0), 0u) << out;
  const Engine::PrefsStore store((std::filesystem::path(o.dataDir) / "prefs.db").string());
  bool found = false;
  for (const auto& e : store.Dump()) {
    if (e.key == CONFIG::KEY_CURRENT_LEVEL) {
      found = true;
      EXPECT_EQ(e.value, "4") << out;
    }
  }
  EXPECT_TRUE(found) << "no current level in the saved progress";
}

TEST(Autopilot, SameSeedSameWalk) {
  std::string first;
  std::string second;
  App::Options a = AutoplayOptions("AutopilotSeedA", 2);
  App::Options b = AutoplayOptions("AutopilotSeedB", 2);
  a.seed = b.seed = 7;
  ASSERT_EQ(RunCaught(a, first), 0);
  ASSERT_EQ(RunCaught(b, second), 0);
  EXPECT_EQ(first, second);
}

}  // namespace
