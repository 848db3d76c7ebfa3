// A fresh save at the first start: made whole beside its place and renamed into it, so that its
// creation costs no journal and no log syncs and a crash while it is made leaves either no save
// or a sound one.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

using TestSupport::WalSize;

// What the file alone says, read by SQLite directly: its journal mode, version and tables.
std::string Describe(const std::string& path) {
  sqlite3* db = nullptr;
  std::string out = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    out.clear();
    for (const char* sql : {"PRAGMA journal_mode", "PRAGMA user_version",
                            "SELECT group_concat(name) FROM "
                            "sqlite_schema WHERE type = 'table'"}) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
      const unsigned char* text =
          sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
      out += std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "?") + ";";
      sqlite3_finalize(statement);
    }
  }
  sqlite3_close(db);
  return out;
}

TEST(PrefsStore, AFreshSaveIsMadeWholeWithoutJournalOrLogSyncs) {
  const std::string dir = TestSupport::ScratchDir("prefs-create");
  const std::string path = dir + "/prefs.db";
  {
    const TestSupport::FaultyVfs vfs({});  // counts what SQLite does to the files
    PrefsStore store(path);
    EXPECT_EQ(TestSupport::FaultyVfs::Syncs(), 0)
        << "a rollback journal or a log header was synced while the save was made";
    EXPECT_FALSE(store.InMemory());
    EXPECT_EQ(store.State(), PrefsStore::SaveState::Saving);
    EXPECT_EQ(WalSize(path), 0u) << "the table and version belong in the main file";
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));

    // The main file alone, as a power cut right after the start would leave it, is the whole
    // save: write-ahead-log mode, this version, the table.
    std::filesystem::copy_file(path, dir + "/copy.db");
    EXPECT_EQ(Describe(dir + "/copy.db"), "wal;1;prefs;");

    store.SetInt("level", 1);
    EXPECT_EQ(store.GetInt("level"), 1);
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "prefs.db" || name == "copy.db" || name == "copy.db-wal" ||
                name == "copy.db-shm")
        << name << " left behind";
  }
  EXPECT_EQ(PrefsStore(path).GetInt("level"), 1);
}

TEST(PrefsStore, ACrashWhileASaveIsMadeLeavesNoSaveOrASoundOne) {
  int kills = 0;
  for (int step = 1; step < 100; ++step) {
    SCOPED_TRACE(step);
    const std::string dir = TestSupport::ScratchDir("prefs-create-crash-" + std::to_string(step));
    const std::string path = dir + "/prefs.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TestSupport::FaultyVfs::Faults faults;
      faults.killAtStep = step;
      const TestSupport::FaultyVfs vfs(faults);
      const PrefsStore store(path);
      _exit(store.InMemory() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;  // made before the step came
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ++kills;
    if (std::filesystem::exists(path)) {
      EXPECT_EQ(Describe(path), "wal;1;prefs;") << "a save that is not whole";
    }
    // The next start finds what the crash left and goes on with a sound save.
    PrefsStore store(path);
    EXPECT_TRUE(store.SetAsidePath().empty()) << store.SetAsidePath();
    EXPECT_EQ(store.State(), PrefsStore::SaveState::Saving);
    store.SetInt("level", 2);
    EXPECT_EQ(store.GetInt("level"), 2);
    EXPECT_EQ(store.IntegrityCheck(), "ok");
    EXPECT_FALSE(std::filesystem::exists(path + "-new")) << "the side file outlived a start";
  }
  EXPECT_GT(kills, 0);
}

}  // namespace
