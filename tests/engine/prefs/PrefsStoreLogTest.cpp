// The write-ahead log across a checkpoint in play: the log starts over at the checkpoint, so the
// next write (in a frame) only appends a page to it, and a kill after that write keeps every value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The log as the file shows it: its 32-byte header and the salt pair that marks its frames.
struct Log {
  std::string header;
  std::uint32_t pageSize = 0;
  std::string bytes;

  explicit Log(const std::string& path) : bytes(TestSupport::ReadFile(path + "-wal")) {
    if (bytes.size() < 32) return;
    header = bytes.substr(0, 32);
    pageSize = BigEndian(bytes, 8);
  }
  // Frame `n` (from 0) belongs to this log: it is there and carries the header's salts.
  [[nodiscard]] bool HasFrame(std::size_t n) const {
    const std::size_t at = 32 + n * (24 + pageSize);
    return pageSize > 0 && bytes.size() >= at + 24 + pageSize &&
           bytes.compare(at + 8, 8, header, 16, 8) == 0;
  }
};

TEST(PrefsStore, TheFirstWriteAfterACheckpointOnlyAppendsToTheLog) {
  const std::string path = TestSupport::ScratchDir("prefs-log-restart") + "/prefs.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrefsStore store(path);
    for (int i = 0; i < 40; ++i)
      store.SetInt("coins", i);
    store.Checkpoint();  // a result screen
    const Log atRest(path);
    store.SetInt("level", 2);  // the result screen's own save, in its frame
    const Log afterWrite(path);
    // Exit codes say what went wrong: the log had no header of its own after the checkpoint, the
    // write rewrote it, or the write's page is not in the log.
    if (atRest.header.empty() || !atRest.HasFrame(0)) _exit(10);
    if (afterWrite.header != atRest.header) _exit(11);
    if (!afterWrite.HasFrame(1)) _exit(12);
    raise(SIGKILL);  // no close: the next start reads the log as the kill left it
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << (WIFEXITED(status) ? WEXITSTATUS(status) : status);

  const PrefsStore store(path);
  EXPECT_TRUE(store.SetAsidePath().empty());
  EXPECT_EQ(store.GetInt("coins", -1), 39);
  EXPECT_EQ(store.GetInt("level"), 2);
  EXPECT_EQ(store.IntegrityCheck(), "ok");
}

}  // namespace
