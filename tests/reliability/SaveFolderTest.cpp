// The game and its data folder when the folder is not simply there for it: another game already
// plays on it, the save or the folder cannot be written, a look at the save with --dump-prefs.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "tests/reliability/ChildGame.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Reliability::ChildGame;

/// Every file of `dir` (not below it) with its bytes.
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = TestSupport::ReadFile(entry.path());
  }
  return files;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

App::Options GameOn(const std::string& dir, int levels) {
  App::Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = levels;
  o.ads = "ok";
  o.dataDir = dir;
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

/// What one run of App::Run printed (standard output and error, with the log, together).
struct Ran {
  int status = -1;
  std::string out;
};

/// Runs `o` in a forked child, as the user nobody when `asNobody` (a test as root has no other
/// way to meet a permission), and reads everything it prints.
Ran RunChild(const App::Options& o, bool asNobody) {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) return {};
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    ::close(ends[1]);
    if (asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      _exit(120);
    }
    const int status = App::Run(o);
    std::cout.flush();
    std::cerr.flush();
    _exit(status);
  }
  ::close(ends[1]);
  Ran ran;
  char buffer[4096];
  for (ssize_t n = 0; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
    ran.out.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

/// A player's save: three levels played, so the next is level 4.
void MakeSave(const std::string& dir) {
  std::filesystem::create_directories(dir);
  const Ran ran = RunChild(GameOn(dir, 3), false);
  ASSERT_EQ(ran.status, 0) << ran.out;
  ASSERT_EQ(Engine::PrefsStore(dir + "/prefs.db").GetInt(CONFIG::KEY_CURRENT_LEVEL), 4);
}

TEST(SaveFolder, ASecondGameOnTheSameFolderStopsAtOnceNamingIt) {
  const std::string dir = TestSupport::ScratchDir("SecondGame");
  ChildGame first(dir, 1000, 1, dir + "/../SecondGame-first.log");
  const bool playing = first.ReadUntil(ChildGame::Clock::now() + std::chrono::seconds(30), [&] {
    return first.LastCommitted(std::string(CONFIG::KEY_FIRST_OPEN_APP)).has_value();
  });
  ASSERT_TRUE(playing) << "the first game never saved anything";

  const Ran second = RunChild(GameOn(dir, 1), false);
  EXPECT_EQ(second.status, 1) << second.out;
  const std::vector<std::string> said = LinesWith(second.out, "in use by another running game");
  ASSERT_EQ(said.size(), 1u) << second.out;
  EXPECT_NE(said[0].find(dir), std::string::npos) << said[0];
  EXPECT_EQ(second.out.find("level 1:"), std::string::npos) << "the second game played";
  EXPECT_FALSE(first.Finished()) << "the first game stopped";
  first.Kill();

  // Once the first game is gone the folder is free again.
  const Ran later = RunChild(GameOn(dir, 1), false);
  EXPECT_EQ(later.status, 0) << later.out;
}

// As an ordinary user, on a save that cannot be written: the game plays on from the player's
// level, says once that progress is not being saved, and leaves the save as it was.
TEST(SaveFolder, AReadOnlySaveIsPlayedFromAndLeftAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play an ordinary user";
  const std::string scratch = TestSupport::ScratchDir("ReadOnlySave");
  const std::string made = scratch + "/made";
  MakeSave(made);

  struct Case {
    const char* name;
    bool folderOwned;  ///< the folder is nobody's (only the file is read-only)
  };
  for (const Case c : {Case{"read-only-file", true}, Case{"read-only-folder", false}}) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch + "/" + c.name;
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(made + "/prefs.db", dir + "/prefs.db");
    if (c.folderOwned) {
      ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown((dir + "/prefs.db").c_str(), 65534, 65534), 0);
      std::filesystem::permissions(dir + "/prefs.db", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::others_read);
    }
    const std::map<std::string, std::string> before = Files(dir);

    const Ran ran = RunChild(GameOn(dir, 1), true);
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(LinesWith(ran.out, "level 4: ").size(), 1u) << ran.out;
    const std::vector<std::string> prefsErrors = LinesWith(ran.out, "[error] prefs:");
    ASSERT_EQ(prefsErrors.size(), 1u) << ran.out;
    EXPECT_NE(prefsErrors[0].find("progress is not being saved"), std::string::npos)
        << prefsErrors[0];
    EXPECT_NE(prefsErrors[0].find(dir + "/prefs.db"), std::string::npos) << prefsErrors[0];

    std::map<std::string, std::string> after = Files(dir);
    // The game's own records and its lock may be added where the folder allows it.
    for (const char* extra : {"talvrix.lock", "events-analytics.jsonl", "events-attribution.jsonl",
                              "ad-impressions.jsonl", "ad-revenue.jsonl"}) {
      after.erase(extra);
    }
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the save was changed";
  }
}

TEST(SaveFolder, DumpPrefsChangesNothingAndFailsOnAnUnreadableSave) {
  const std::string scratch = TestSupport::ScratchDir("DumpPrefs");

  // Damaged: a message and a failure, the file left where it is for a look.
  const std::string damaged = scratch + "/damaged";
  std::filesystem::create_directories(damaged);
  {
    std::ofstream out(damaged + "/prefs.db", std::ios::binary);
    for (int i = 0; i < 200; ++i)
      out << "this is no database\n";
  }
  App::Options dump;
  dump.dumpPrefs = true;
  dump.dataDir = damaged;
  const std::map<std::string, std::string> before = Files(damaged);
  const Ran onDamaged = RunChild(dump, false);
  EXPECT_EQ(onDamaged.status, 1) << onDamaged.out;
  EXPECT_NE(onDamaged.out.find(damaged + "/prefs.db"), std::string::npos) << onDamaged.out;
  EXPECT_NE(onDamaged.out.find("damaged"), std::string::npos) << onDamaged.out;
  EXPECT_TRUE(Files(damaged) == before);

  // Texts that hold the dump's own separators cannot fake a line or a field.
  const std::string sound = scratch + "/sound";
  std::filesystem::create_directories(sound);
  {
    Engine::PrefsStore store(sound + "/prefs.db");
    store.SetString("note", std::string("x\nCURRENT_LEVEL_TALVRIX\tint\t99\r\\"));
    store.SetInt("tab\tkey", 3);
    store.SetInt(CONFIG::KEY_CURRENT_LEVEL, 4);
  }
  dump.dataDir = sound;
  const std::map<std::string, std::string> soundBefore = Files(sound);
  const Ran listed = RunChild(dump, false);
  EXPECT_EQ(listed.status, 0) << listed.out;
  EXPECT_EQ(listed.out,
            "CURRENT_LEVEL_TALVRIX\tint\t4\n"
            "note\tstring\tx\\nCURRENT_LEVEL_TALVRIX\\tint\\t99\\r\\\\\n"
            "tab\\tkey\tint\t3\n");
  EXPECT_TRUE(Files(sound) == soundBefore);

  // A folder the user may not write: the save is still listed, and nothing appears beside it.
  if (::geteuid() == 0) {
    const Ran asNobody = RunChild(dump, true);
    EXPECT_EQ(asNobody.status, 0) << asNobody.out;
    EXPECT_EQ(asNobody.out, listed.out);
    EXPECT_TRUE(Files(sound) == soundBefore);
  }
}

}  // namespace
