// What the store keeps when the game is killed, what it does with a damaged file, and how a
// refused write shows.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

// SQLite's own full check, on a connection of its own.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    verdict = sqlite3_step(statement) == SQLITE_ROW
                  ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                  : sqlite3_errmsg(db);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(PrefsStore, ValuesSetRightBeforeAKillSurvive) {
  const std::string path = TestSupport::ScratchDir("prefs-kill") + "/prefs.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefsStore store(path);
    for (int i = 0; i < 200; ++i)
      store.SetInt("coins", i);
    store.SetFloat("volume", 0.3f);
    store.SetString("name", "Ada\n'x'");
    store.SetInt("level", 17);
    raise(SIGKILL);  // no destructor, no close, no checkpoint
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // The values sit only in the write-ahead log, as a crash leaves them.
  EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u);

  {
    const PrefsStore store(path);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(store.GetInt("coins", -1), 199);
    EXPECT_EQ(store.GetFloat("volume"), 0.3f);
    EXPECT_EQ(store.GetString("name"), "Ada\n'x'");
    EXPECT_EQ(store.GetInt("level"), 17);
  }
  EXPECT_EQ(IntegrityCheck(path), "ok");
}

// Killed from outside at an arbitrary moment, every write the child had reported done is there.
TEST(PrefsStore, KillAtAnyMomentKeepsEveryFinishedWrite) {
  const std::string path = TestSupport::ScratchDir("prefs-kill-any") + "/prefs.db";
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    PrefsStore store(path);
    const std::string filler(3000, 'f');  // a few pages a write, so the log grows and wraps
    for (std::int32_t i = 1;; ++i) {
      store.SetString(fmt::format("blob{}", i % 16), filler);
      store.SetInt("counter", i);
      if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  close(pipeEnds[1]);
  std::int32_t acknowledged = 0;
  std::int32_t next = 0;
  while (acknowledged < 1500 && read(pipeEnds[0], &next, sizeof next) == sizeof next) {
    acknowledged = next;
  }
  kill(child, SIGKILL);
  while (read(pipeEnds[0], &next, sizeof next) == sizeof next)
    acknowledged = next;
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_GE(acknowledged, 1500);

  {
    const PrefsStore store(path);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_GE(store.GetInt("counter"), acknowledged);
    EXPECT_EQ(store.GetString("blob1").size(), 3000u);
  }
  EXPECT_EQ(IntegrityCheck(path), "ok");
}

// A real database of a few dozen pages, closed cleanly.
std::string RealDatabaseBytes(const std::string& dir) {
  const std::string path = dir + "/real.db";
  {
    PrefsStore store(path);
    for (int i = 0; i < 300; ++i)
      store.SetString(fmt::format("key{}", i), std::string(200, 'v'));
  }
  return TestSupport::ReadFile(path);
}

// The bytes of a database that `sql` made.
std::string DatabaseBytes(const std::string& dir, const std::string& sql) {
  const std::string path = dir + "/made.db";
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
  std::string bytes = TestSupport::ReadFile(path);
  std::filesystem::remove(path);
  return bytes;
}

TEST(PrefsStore, DamagedDatabaseIsSetAsideAndAFreshOneStarted) {
  const std::string dir = TestSupport::ScratchDir("prefs-damaged");
  const std::string real = RealDatabaseBytes(dir);
  ASSERT_GT(real.size(), 16u * 4096u);
  std::string garbage;
  for (int i = 0; i < 500; ++i)
    garbage += "this is no database\n";

  // Our table with its rows out of key order: every page reads, yet a lookup misses a key that
  // is there, so a value written would not read back.
  std::string unordered = DatabaseBytes(
      dir,
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, "
      "fval, sval TEXT) WITHOUT ROWID; INSERT INTO prefs VALUES('aaa_level', 0, 4, NULL, NULL), "
      "('bbb_money', 0, 1753, NULL, NULL)");
  const std::size_t first = unordered.find("aaa_level");
  ASSERT_NE(first, std::string::npos);
  unordered.replace(first, 3, "ccc");

  struct Case {
    const char* name;
    std::string bytes;
    bool staleWal;
  };
  const Case cases[] = {
      {"garbage", garbage, false},
      {"garbage-with-wal", garbage, true},
      {"truncated", real.substr(0, real.size() / 2), false},
      {"header-only", real.substr(0, 60), false},
      // A foreign schema: the store could neither read nor write it.
      {"foreign-prefs-table",
       DatabaseBytes(dir, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2)"), false},
      {"prefs-is-a-view", DatabaseBytes(dir, "CREATE VIEW prefs AS SELECT 1 AS key"), false},
      {"keys-out-of-order", unordered, false},
      {"another-program",
       DatabaseBytes(dir,
                     "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT); "
                     "INSERT INTO users VALUES(1, 'ada')"),
       false},
  };
  for (const Case& c : cases) {
    const std::string path = fmt::format("{}/{}.db", dir, c.name);
    TestSupport::WriteFile(path, c.bytes);
    if (c.staleWal) TestSupport::WriteFile(path + "-wal", garbage);

    const int errors = Engine::Log::ErrorCount();
    {
      PrefsStore store(path);
      EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << c.name;
      const std::string problem(Engine::Log::LastProblem());
      const std::string& aside = store.SetAsidePath();
      ASSERT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << c.name << ": " << aside;
      EXPECT_NE(problem.find(path), std::string::npos) << problem;
      EXPECT_NE(problem.find(aside), std::string::npos) << problem;
      EXPECT_EQ(TestSupport::ReadFile(aside), c.bytes) << c.name;
      if (c.staleWal) {
        EXPECT_EQ(TestSupport::ReadFile(aside + "-wal"), garbage) << c.name;
      }

      EXPECT_FALSE(store.InMemory()) << c.name;
      EXPECT_FALSE(store.HasKey("key1")) << c.name;
      store.SetInt("fresh", 1);
    }
    const PrefsStore reopened(path);
    EXPECT_TRUE(reopened.SetAsidePath().empty()) << c.name;
    EXPECT_EQ(reopened.GetInt("fresh"), 1) << c.name;
    EXPECT_EQ(IntegrityCheck(path), "ok") << c.name;
  }
}

// Tables beside ours are left alone, and a newer version's file without our table is read as
// empty and never written, so a player going back a version keeps the newer save.
TEST(PrefsStore, OurTableWithOthersOrANewerLayoutIsNeverSetAside) {
  const std::string dir = TestSupport::ScratchDir("prefs-not-foreign");
  const std::string extra = dir + "/extra.db";
  {
    PrefsStore store(extra);
    store.SetInt("level", 4);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(extra.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE later(x); CREATE INDEX later_x ON later(x)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    PrefsStore store(extra);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(store.GetInt("level"), 4);
    store.SetInt("level", 5);
  }
  EXPECT_EQ(PrefsStore(extra).GetInt("level"), 5);

  const std::string newer = dir + "/newer.db";
  TestSupport::WriteFile(newer,
                         DatabaseBytes(dir, "CREATE TABLE settings2(k, v); PRAGMA user_version=7"));
  const std::string bytes = TestSupport::ReadFile(newer);
  const int errors = Engine::Log::ErrorCount();
  {
    PrefsStore store(newer);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_NE(store.SaveProblem().find("newer version"), std::string::npos) << store.SaveProblem();
    EXPECT_FALSE(store.HasKey("level"));
    store.SetInt("level", 1);
    EXPECT_EQ(store.GetInt("level"), 1);
  }
  EXPECT_EQ(TestSupport::ReadFile(newer), bytes);
}

TEST(PrefsStore, EachSetAsideFileGetsItsOwnName) {
  const std::string path = TestSupport::ScratchDir("prefs-damaged-twice") + "/prefs.db";
  TestSupport::WriteFile(path, std::string(5000, 'a'));
  std::string first;
  {
    const PrefsStore store(path);
    first = store.SetAsidePath();
  }
  TestSupport::WriteFile(path, std::string(5000, 'b'));
  const PrefsStore store(path);
  const std::string second = store.SetAsidePath();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(TestSupport::ReadFile(first), std::string(5000, 'a'));
  EXPECT_EQ(TestSupport::ReadFile(second), std::string(5000, 'b'));
}

TEST(PrefsStore, UnusablePlaceFallsBackToMemory) {
  const std::string dir = TestSupport::ScratchDir("prefs-no-place");
  TestSupport::WriteFile(dir + "/file", "x");
  const std::string path = dir + "/file/prefs.db";  // a folder that is a file: nothing can open
  const int errors = Engine::Log::ErrorCount();
  PrefsStore store(path);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
  const std::string problem(Engine::Log::LastProblem());
  EXPECT_NE(problem.find(path), std::string::npos) << problem;
  EXPECT_NE(problem.find("in memory"), std::string::npos) << problem;
  EXPECT_TRUE(store.InMemory());
  EXPECT_TRUE(store.SetAsidePath().empty());
  store.SetInt("level", 4);
  EXPECT_EQ(store.GetInt("level"), 4);
  store.Checkpoint();
}

// Another program holding the write lock: the write is held in memory and read back, said once,
// and saved once the lock is free.
TEST(PrefsStore, RefusedWriteIsHeldReadBackAndSavedOnceFree) {
  const std::string path = TestSupport::ScratchDir("prefs-locked") + "/prefs.db";
  PrefsStore store(path);
  store.SetInt("coins", 1);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const int errors = Engine::Log::ErrorCount();
  const auto start = std::chrono::steady_clock::now();
  store.SetInt("coins", 2);
  for (int i = 0; i < 20; ++i) {
    store.SetInt("level", i);
    store.RetryPending();
  }
  store.SetString("gun", "Gun_3");
  store.DeleteKey("coins");
  store.SetInt("coins", 5);
  // No frame waits for the lock. A stall guard, not a speed figure: the old store waited a second
  // on each of these 24 writes, so even a slow machine stays far below the bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
  const std::string problem(Engine::Log::LastProblem());
  EXPECT_NE(problem.find("\"coins\""), std::string::npos) << problem;
  EXPECT_NE(problem.find("locked"), std::string::npos) << problem;
  EXPECT_EQ(store.State(), PrefsStore::SaveState::Retrying);
  EXPECT_EQ(store.SaveProblem(), problem.substr(problem.find("could not save")));
  EXPECT_EQ(store.GetInt("coins"), 5);
  EXPECT_EQ(store.GetInt("level"), 19);
  EXPECT_EQ(store.Dump().size(), 3u);
  EXPECT_EQ(PrefsStore(path).GetInt("coins"), 1) << "nothing held reached the file yet";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.Checkpoint();  // as on focus loss: the held changes go in first
  EXPECT_EQ(store.State(), PrefsStore::SaveState::Saving);
  EXPECT_TRUE(store.SaveProblem().empty());
  EXPECT_EQ(store.HeldCount(), 0u);
  {
    const PrefsStore reopened(path);
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_EQ(reopened.GetInt("level"), 19);
    EXPECT_EQ(reopened.GetString("gun"), "Gun_3");
  }
  store.SetInt("coins", 6);
  EXPECT_EQ(PrefsStore(path).GetInt("coins"), 6);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

// Held changes are retried on their own, and written when the store closes at the latest.
TEST(PrefsStore, HeldChangesAreRetriedAndWrittenAtClose) {
  const std::string path = TestSupport::ScratchDir("prefs-retry") + "/prefs.db";
  sqlite3* other = nullptr;
  {
    PrefsStore store(path);
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("level", 7);
    store.DeleteAll();
    store.SetInt("money", 30);
    EXPECT_FALSE(store.HasKey("level"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    store.RetryPending();
    EXPECT_EQ(store.HeldCount(), 0u);
    EXPECT_EQ(PrefsStore(path).GetInt("money"), 30);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("money", 31);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(store.HeldCount(), 1u);
  }
  sqlite3_close(other);
  EXPECT_EQ(PrefsStore(path).GetInt("money"), 31);
}

// A database another program holds exclusively is left alone, not mistaken for a damaged one.
TEST(PrefsStore, LockedDatabaseIsLeftUntouched) {
  const std::string path = TestSupport::ScratchDir("prefs-held") + "/prefs.db";
  { PrefsStore(path).SetInt("coins", 8); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    const int errors = Engine::Log::ErrorCount();
    PrefsStore store(path);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_NE(Engine::Log::LastProblem().find("untouched"), std::string_view::npos)
        << Engine::Log::LastProblem();
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(store.SetAsidePath().empty());
  }
  sqlite3_close(other);
  const PrefsStore store(path);
  EXPECT_EQ(store.GetInt("coins"), 8);
}

struct Observed {
  std::vector<std::string> lines;
};

void Record(const PrefsStore::WriteNotice& notice, void* context) {
  static constexpr std::array<const char*, 3> STAGES = {"begin", "committed", "failed"};
  static_cast<Observed*>(context)->lines.push_back(fmt::format(
      "{} {} {}", STAGES[static_cast<std::size_t>(notice.stage)], notice.key, notice.value));
}

// The hook a crash test relies on: it hears of a write before it starts and after it is safe,
// with the value spelled as Dump spells it, and a refused write never reads as committed until
// it really is.
TEST(PrefsStore, WriteObserverHearsEachSetterBeforeAndAfter) {
  const std::string path = TestSupport::ScratchDir("prefs-observer") + "/prefs.db";
  PrefsStore store(path);
  Observed observed;
  PrefsStore::SetWriteObserver(Record, &observed);
  store.SetInt("coins", -12);
  store.SetFloat("progress", 0.3333f);
  store.SetString("sequence", "3_1_2");

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("coins", 99);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store.Checkpoint();  // the held value goes in: it may land from its begin, is safe once committed
  PrefsStore::SetWriteObserver(nullptr);
  store.SetInt("unheard", 1);

  const std::vector<std::string> wanted = {"begin coins -12",       "committed coins -12",
                                           "begin progress 0.3333", "committed progress 0.3333",
                                           "begin sequence 3_1_2",  "committed sequence 3_1_2",
                                           "begin coins 99",        "failed coins 99",
                                           "begin coins 99",        "committed coins 99"};
  EXPECT_EQ(observed.lines, wanted);
  // Each saved value reads as the observer heard it committed.
  for (const PrefsStore::Entry& e : store.Dump()) {
    if (e.key == "unheard") continue;
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), "committed " + e.key + " " + e.value),
              wanted.end())
        << e.key << " = " << e.value;
  }
}

TEST(PrefsStore, IntegrityCheckFindsDamageBehindAnOpenStore) {
  const std::string dir = TestSupport::ScratchDir("prefs-integrity");
  const std::string path = dir + "/prefs.db";
  PrefsStore store(path);
  for (int i = 0; i < 300; ++i)
    store.SetString(fmt::format("key{}", i), std::string(200, 'v'));
  store.Checkpoint();
  EXPECT_EQ(store.IntegrityCheck(), "ok");

  // Another program scribbles over pages in the middle of the file.
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(5 * 4096);
    const std::string junk(3 * 4096, '\x5a');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  // A commit by another connection makes the store drop the pages it had cached.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version=1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  const std::string verdict = store.IntegrityCheck();
  EXPECT_NE(verdict, "ok");
  EXPECT_FALSE(verdict.empty());
  EXPECT_EQ(verdict.find("cannot run"), std::string::npos) << verdict;
}

}  // namespace
