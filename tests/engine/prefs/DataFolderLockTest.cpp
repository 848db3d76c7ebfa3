#include "engine/prefs/DataFolderLock.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAndFreedWithItsOwner) {
  const std::string dir = TestSupport::ScratchDir("folder-lock");
  auto first = std::make_unique<DataFolderLock>(dir);
  ASSERT_EQ(first->GetState(), DataFolderLock::State::Held) << first->Problem();
  EXPECT_EQ(first->Path(), dir + "/talvrix.lock");

  // Another open of the file is another claim, even in the same process.
  const DataFolderLock second(dir);
  EXPECT_EQ(second.GetState(), DataFolderLock::State::InUse);
  EXPECT_EQ(second.Holder(), static_cast<long>(::getpid()));

  // A program the holder starts (fork, then exec) does not keep the folder once it runs.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string comm = "/proc/" + std::to_string(child) + "/comm";
  std::string name;
  for (int i = 0; i < 500 && name != "sleep\n"; ++i) {
    std::ifstream in(comm);
    name.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (name != "sleep\n") std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(name, "sleep\n");
  first.reset();
  const DataFolderLock third(dir);
  EXPECT_EQ(third.GetState(), DataFolderLock::State::Held);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

// Run as an ordinary user (tests run as root, whom no permission stops): a folder it may not
// write is not "another game"; a lock file left there by an earlier run can still be locked.
TEST(DataFolderLock, AReadOnlyFolderIsUncheckedNotInUse) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play an ordinary user";
  const std::string dir = TestSupport::ScratchDir("folder-lock-read-only");
  const std::string withLock = dir + "/with-lock";
  std::filesystem::create_directories(dir + "/bare");
  std::filesystem::create_directories(withLock);
  { const DataFolderLock earlier(withLock); }
  ::chmod((withLock + "/talvrix.lock").c_str(), 0644);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // nobody: may read both folders, write neither.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(10);
    const DataFolderLock bare(dir + "/bare");
    if (bare.GetState() != DataFolderLock::State::Unchecked) _exit(11);
    if (bare.Problem().find("Permission denied") == std::string::npos) _exit(12);
    const DataFolderLock left(withLock);
    if (left.GetState() != DataFolderLock::State::Held) _exit(13);
    const DataFolderLock again(withLock);
    if (again.GetState() != DataFolderLock::State::InUse) _exit(14);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed check " << WEXITSTATUS(status);
  EXPECT_FALSE(std::filesystem::exists(dir + "/bare/talvrix.lock"));
}

}  // namespace
