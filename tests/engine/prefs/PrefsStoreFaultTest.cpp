// The store on a disk that misbehaves: full, read-only, locked by another program. A sound save
// is never set aside for it; the game plays from what it can read and says once that progress is
// not being saved.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;
using TestSupport::FaultyVfs;

/// Every file of `dir` with the size and hash of its bytes; a -shm index is listed by name only
/// (readers mark their place in it, and SQLite rebuilds it from the log at will).
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-shm")) {
      files[name] = "(index)";
      continue;
    }
    const std::string bytes = TestSupport::ReadFile(entry.path());
    files[name] = fmt::format("{} bytes, hash {:x}", bytes.size(), std::hash<std::string>{}(bytes));
  }
  return files;
}

struct FaultCase {
  const char* name;
  FaultyVfs::Faults faults;
  bool leaveLog;
  /// False where SQLite cannot read the log without writing its index: the values saved before
  /// the last checkpoint are read (and the log kept for a later run).
  bool newestReadable;
};

const FaultCase FAULT_CASES[] = {
    {"full-disk", {SQLITE_FULL, true, false, false}, false, true},
    {"full-disk-with-log", {SQLITE_FULL, true, false, false}, true, false},
    {"read-only-file", {0, false, true, false}, false, true},
    {"read-only-file-with-log", {0, false, true, false}, true, true},
    {"read-only-folder", {0, false, false, true}, false, true},
};

TEST(PrefsStore, EnvironmentFaultAtOpenLeavesTheSaveAsItWasAndPlaysFromIt) {
  for (const FaultCase& c : FAULT_CASES) {
    SCOPED_TRACE(c.name);
    const std::string dir = TestSupport::ScratchDir(std::string("prefs-fault-") + c.name);
    const std::string path = dir + "/prefs.db";
    {
      PrefsStore store(path);
      store.SetInt("level", 3);
      store.SetString("gun", "Gun_2");
      store.Checkpoint();
      store.SetInt("level", 4);
      store.SetInt("money", 1753);
      if (!c.leaveLog) store.Checkpoint();
      if (c.leaveLog) {
        // Copy the files as a kill would leave them, then let the store close.
        std::filesystem::create_directories(dir + "/killed");
        for (const char* suffix : {"", "-wal", "-shm"})
          std::filesystem::copy_file(path + suffix, dir + "/killed/prefs.db" + suffix);
      }
    }
    std::string folder = dir;
    if (c.leaveLog) folder = dir + "/killed";
    const std::string save = folder + "/prefs.db";
    const std::map<std::string, std::string> before = Snapshot(folder);

    const int errors = Engine::Log::ErrorCount();
    {
      FaultyVfs vfs(c.faults);
      PrefsStore store(save);
      EXPECT_TRUE(store.SetAsidePath().empty()) << Engine::Log::LastProblem();
      EXPECT_FALSE(store.InMemory());
      EXPECT_EQ(store.GetInt("level"), c.newestReadable ? 4 : 3);
      EXPECT_EQ(store.GetInt("money"), c.newestReadable ? 1753 : 0);
      EXPECT_EQ(store.GetString("gun"), "Gun_2");
      EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
      const std::string problem(Engine::Log::LastProblem());
      EXPECT_NE(problem.find(save), std::string::npos) << problem;
      EXPECT_NE(problem.find("not being saved"), std::string::npos) << problem;
      EXPECT_EQ(problem.find("newest changes") == std::string::npos, c.newestReadable) << problem;
      EXPECT_EQ(store.State(), PrefsStore::SaveState::NotSaving);
      EXPECT_EQ(store.SaveProblem(), problem.substr(problem.find("cannot save")));

      // Play goes on: what the game writes reads back for this run.
      store.SetInt("level", 5);
      store.SetInt("money", 1800);
      store.DeleteKey("gun");
      EXPECT_EQ(store.GetInt("level"), 5);
      EXPECT_FALSE(store.HasKey("gun"));
      store.Checkpoint();
      EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << Engine::Log::LastProblem();
    }
    EXPECT_EQ(Snapshot(folder), before);
    const PrefsStore after(save);
    EXPECT_EQ(after.GetInt("level"), 4);
    EXPECT_EQ(after.GetInt("money"), 1753);
  }
}

}  // namespace

// The disk fills during play: the game goes on with what it wrote, the World retries now and
// then, and the changes reach the file once there is room again, at quit at the latest.
TEST(PrefsStore, TheWorldRetriesHeldWritesUntilTheDiskHasRoom) {
  const std::string path = TestSupport::ScratchDir("prefs-fills-up") + "/prefs.db";
  const int errors = Engine::Log::ErrorCount();
  {
    FaultyVfs vfs({});
    {
      TestSupport::HeadlessWorld world(1, path);
      Engine::Prefs::SetInt("level", 4);
      vfs.Set({SQLITE_FULL, false, false, false});
      Engine::Prefs::SetInt("level", 5);
      Engine::Prefs::SetInt("money", 20);
      world.RunFrames(3);
      EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
      const std::string problem(Engine::Log::LastProblem());
      EXPECT_NE(problem.find("full"), std::string::npos) << problem;
      EXPECT_EQ(world->Prefs().State(), PrefsStore::SaveState::Retrying);
      EXPECT_EQ(Engine::Prefs::GetInt("level"), 5);

      vfs.Set({});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      world.RunFrames(1);
      EXPECT_EQ(world->Prefs().State(), PrefsStore::SaveState::Saving);
      EXPECT_EQ(PrefsStore(path).GetInt("level"), 5);

      vfs.Set({SQLITE_FULL, false, false, false});
      Engine::Prefs::SetInt("money", 21);
      vfs.Set({});
      world->Quit();
      EXPECT_EQ(world->Prefs().HeldCount(), 0u);
    }
  }
  const PrefsStore after(path);
  EXPECT_EQ(after.GetInt("level"), 5);
  EXPECT_EQ(after.GetInt("money"), 21);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 2);
}
