// The game started on a data folder with a damaged file in it: it says so once, keeps the old bytes
// beside it, starts a fresh file and plays.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "sdk/RecordLog.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

/// What one level played through App::Run printed and logged.
struct Played {
  // Stays -1 until App::Run has returned, so an unfilled result does not look like success.
  int status = -1;
  // Only what went through std::cout.
  std::string out;
  // Everything written to standard error during the run.
  std::string log;
};

// Captures the two outputs in different ways: std::cout by swapping its stream buffer, standard
// error by redirecting the descriptor, which also catches output that does not pass through a C++
// stream.
Played PlayOneLevel(const std::string& dir) {
  App::Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = 1;
  o.ads = "ok";
  o.dataDir = dir;
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  Played p;
  // Placed beside the data folder, not in it: for "x/prefs-garbage" the path leads to
  // "x/prefs-garbage.log", so the capture adds no file to the folder under test.
  const std::string logPath =
      dir + "/../" + std::filesystem::path(dir).filename().string() + ".log";
  // Sends text buffered earlier to the old target before the descriptor changes; the flush after
  // the run likewise puts the game's last text in the log.
  std::fflush(stderr);
  const int savedErr = ::dup(STDERR_FILENO);
  std::FILE* log = std::fopen(logPath.c_str(), "w");
  ::dup2(::fileno(log), STDERR_FILENO);
  std::ostringstream caught;
  std::streambuf* old = std::cout.rdbuf(caught.rdbuf());
  p.status = App::Run(o);
  std::cout.rdbuf(old);
  std::fflush(stderr);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedErr);
  std::fclose(log);
  p.out = caught.str();
  p.log = TestSupport::ReadFile(logPath);
  return p;
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A plain substring search. The line end is stripped, and a last line without one is still
    // looked at.
    if (line.find(part) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

/// Files of `dir` whose names start with `prefix`, leaving out SQLite's companions (a database
/// set aside takes its -wal and -shm along).
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool companion =
        name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    // rfind with position 0 matches at the very start only, so it works as a prefix test.
    if (name.rfind(prefix, 0) == 0 && !companion) found.push_back(entry.path().string());
  }
  return found;
}

std::string RecordLine(const std::string& name) {
  // Each handmade record carries frame 30, and the first test later searches for that text to find
  // out whether old records were kept.
  return "{\"t\":0.5,\"frame\":30,\"name\":\"" + name + "\",\"params\":{}}\n";
}

/// A real preferences database of a few dozen pages.
std::string RealDatabase(const std::string& dir) {
  const std::string path = dir + "/earlier.db";
  {
    // The store is closed at the end of this scope, so SQLite has finished with the file before
    // its bytes are read.
    Engine::PrefsStore store(path);
    // The values alone come to 300 * 200 = 60000 bytes, so cutting the file in half takes away
    // real content.
    for (int i = 0; i < 300; ++i)
      store.SetString(fmt::format("key{}", i), std::string(200, 'v'));
  }
  return TestSupport::ReadFile(path);
}

bool HasRecord(const Sdk::RecordFile& file, const std::string& name) {
  for (const Sdk::Record& r : file.records) {
    if (r.name == name) return true;
  }
  return false;
}

// Each case gets its own folder holding one damaged file. The checks on the file set aside and on
// the log are shared; those on the fresh file depend on whether it is a database or a record log.
TEST(DamagedStart, ADamagedFileIsSetAsideAndTheGamePlays) {
  const std::string scratch = TestSupport::ScratchDir("DamagedStart");
  const std::string real = RealDatabase(scratch);
  std::string garbage;
  for (int i = 0; i < 200; ++i)
    garbage += "this is no database\n";

  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    /// A record the fresh file holds once the level was played.
    const char* freshRecord;
  };
  // A null freshRecord selects the database checks. The truncated database keeps its intact
  // beginning, so its damage lies further in. The junk needs its explicit length of 14 because it
  // starts with a zero byte, and its literal is split because the E of "ELF" would otherwise be
  // read as part of the hex escape.
  const Case cases[] = {
      {"prefs-garbage", "prefs.db", garbage, nullptr},
      {"prefs-truncated", "prefs.db", real.substr(0, real.size() / 2), nullptr},
      {"log-garbage-lines", "events-analytics.jsonl",
       RecordLine("start_level_001") + "### not a record ###\n" + RecordLine("win_level_001"),
       "start_level_001"},
      {"log-binary-junk", "events-attribution.jsonl",
       std::string("\x00\x01\xfe\xff\n\x7f"
                   "ELF\n\x1b[0m",
                   14),
       "completed_level_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = scratch + "/" + c.name;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + c.file;
    TestSupport::WriteFile(path, c.bytes);

    const Played p = PlayOneLevel(dir);
    ASSERT_EQ(p.status, 0) << p.log;
    EXPECT_EQ(LinesWith(p.out, "level 1: ").size(), 1u) << p.out;

    const std::vector<std::string> aside =
        FilesStartingWith(dir, std::string(c.file) + ".damaged-");
    // Fatal on failure, because aside[0] is read next.
    ASSERT_EQ(aside.size(), 1u) << p.log;
    EXPECT_EQ(TestSupport::ReadFile(aside[0]), c.bytes);
    const std::vector<std::string> errors = LinesWith(p.log, "[error]");
    ASSERT_EQ(errors.size(), 1u) << p.log;
    // The single error has to name both the damaged file and the place its bytes went to.
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];

    if (c.freshRecord == nullptr) {
      const Engine::PrefsStore store(path);
      EXPECT_TRUE(store.SetAsidePath().empty());
      EXPECT_EQ(store.IntegrityCheck(), "ok");
      EXPECT_EQ(store.GetInt(CONFIG::KEY_FIRST_OPEN_APP), 1);
      // Only a lower bound, since the level played may have been won or lost.
      EXPECT_GE(store.GetInt(CONFIG::KEY_CURRENT_LEVEL), 1);
      // key1 comes from the real database, so finding it after the truncated case would mean that
      // old content was carried over.
      EXPECT_FALSE(store.HasKey("key1"));
    } else {
      const Sdk::RecordFile fresh = Sdk::ReadRecords(path);
      EXPECT_EQ(fresh.damagedLines, 0);
      EXPECT_TRUE(HasRecord(fresh, c.freshRecord));
      EXPECT_EQ(TestSupport::ReadFile(path).find("\"frame\":30,"), std::string::npos)
          << "old records kept";
    }
  }
}

// A crash in the middle of an append leaves the start of a record without its line end: only that
// fragment goes, with a warning, and the log carries on.
TEST(DamagedStart, AHalfWrittenLastRecordIsDroppedAndTheLogGoesOn) {
  const std::string dir = TestSupport::ScratchDir("DamagedStartTail");
  const std::string path = dir + "/events-analytics.jsonl";
  const std::string whole = RecordLine("start_level_001");
  // The fragment has no line end, which sets it apart from the complete but unreadable lines of
  // the test above.
  TestSupport::WriteFile(path, whole + "{\"t\":3.5,\"frame\":2");

  const Played p = PlayOneLevel(dir);
  ASSERT_EQ(p.status, 0) << p.log;
  EXPECT_TRUE(FilesStartingWith(dir, "events-analytics.jsonl.damaged-").empty());
  EXPECT_TRUE(LinesWith(p.log, "[error]").empty()) << p.log;
  const std::vector<std::string> warnings = LinesWith(p.log, "[warning]");
  ASSERT_EQ(warnings.size(), 1u) << p.log;
  EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];

  const std::string after = TestSupport::ReadFile(path);
  // The file must still begin with the old record, byte for byte.
  EXPECT_EQ(after.rfind(whole, 0), 0u);
  const Sdk::RecordFile file = Sdk::ReadRecords(path);
  // Shows that the new records did not get joined to the fragment.
  EXPECT_EQ(file.damagedLines, 0);
  EXPECT_GE(file.records.size(), 3u);  // the old record, this start and this win
  EXPECT_TRUE(HasRecord(file, "win_level_001"));
}

}  // namespace
