// The store inside the World's frames: the reads of a frame share one read transaction, and no
// write in a frame checkpoints; what that must not change: every read sees the newest value, other
// programs can still write, and a committed write survives a kill.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

using TestSupport::WalSize;

// Runs `step` in every Update, inside the frame.
class FrameProbe : public Engine::Component {
 public:
  std::function<void()> step;
  void Update() override {
    if (step) step();
  }
};

FrameProbe& AddProbe(TestSupport::HeadlessWorld& world, std::function<void()> step) {
  auto& probe = world->CreateGameObject("Probe").AddComponent<FrameProbe>();
  probe.step = std::move(step);
  return probe;
}

// SQLite checkpoints on its own after every thousand pages of log, inside the write that crosses
// them; the store's writes never do, in or out of frames. Moments of rest do.
TEST(PrefsStore, WritesInFramesNeverCheckpointAndRestDoes) {
  const std::string path = TestSupport::ScratchDir("prefs-frame-checkpoint") + "/prefs.db";
  TestSupport::HeadlessWorld world(1, path);
  int written = 0;
  int shrinks = 0;
  std::uintmax_t lastSize = 0;
  AddProbe(world, [&] {
    Engine::Prefs::SetInt("money", ++written);
    const std::uintmax_t size = WalSize(path);
    if (size < lastSize) ++shrinks;
    lastSize = size;
  });
  world.RunFrames(1500);
  EXPECT_EQ(shrinks, 0) << "a write in a frame checkpointed";
  EXPECT_GE(world->Prefs().LogFrames(), 1500);
  EXPECT_EQ(PrefsStore(path).GetInt("money"), 1500) << "every write committed";

  world->SetFocus(false);
  EXPECT_LE(WalSize(path), std::uintmax_t{4} << 20) << "the log file is cut back to its limit";
  EXPECT_EQ(world->Prefs().LogFrames(), 0);
  EXPECT_EQ(PrefsStore(path).GetInt("money"), 1500);
}

// The frame's read transaction serves no stale value: a write in the frame reads back at once,
// and another program's commit between frames is read in the next frame. The other program is
// never kept from writing by the frame's reads.
TEST(PrefsStore, ReadsInAFrameSeeEveryCommittedValue) {
  const std::string path = TestSupport::ScratchDir("prefs-frame-reads") + "/prefs.db";
  TestSupport::HeadlessWorld world(1, path);
  PrefsStore other(path);
  other.SetInt("coins", 5);
  int seen = -1;
  int seenAfterWrite = -1;
  bool otherWroteInFrame = false;
  AddProbe(world, [&] {
    seen = Engine::Prefs::GetInt("coins");
    Engine::Prefs::SetInt("level", seen + 1);
    seenAfterWrite = Engine::Prefs::GetInt("level");
    Engine::Prefs::GetInt("coins");  // the frame's reads are open again
    other.SetInt("during", seen);
    otherWroteInFrame = other.State() == PrefsStore::SaveState::Saving && other.HeldCount() == 0;
  });
  world.RunFrames(1);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(seenAfterWrite, 6);
  EXPECT_TRUE(otherWroteInFrame);

  other.SetInt("coins", 9);
  world.RunFrames(1);
  EXPECT_EQ(seen, 9);
  EXPECT_EQ(seenAfterWrite, 10);
  EXPECT_EQ(other.GetInt("level"), 10);
  EXPECT_EQ(world->Prefs().State(), PrefsStore::SaveState::Saving);
}

// A value set in a frame, between reads of that frame, is in the file when the setter returns:
// a kill right after it keeps it.
TEST(PrefsStore, AWriteInAFrameSurvivesAKillInThatFrame) {
  const std::string path = TestSupport::ScratchDir("prefs-frame-kill") + "/prefs.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TestSupport::HeadlessWorld world(1, path);
    int frame = 0;
    AddProbe(world, [&frame] {
      Engine::Prefs::GetInt("coins");
      Engine::Prefs::SetInt("coins", ++frame);
      Engine::Prefs::GetInt("sound", 1);
      if (frame == 30) raise(SIGKILL);  // mid-frame: no end of frame, no close, no checkpoint
    });
    world.RunFrames(100);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(PrefsStore(path).GetInt("coins"), 30);
}

// A write after the frame's reads joins their read transaction and commits it: the log's locks
// are not let go and taken again for it. When another program wrote since those reads, the
// frame's view is stale and the write is made on its own; either way it commits at once and
// loses nothing the other program wrote.
TEST(PrefsStore, AWriteInAFrameJoinsTheFramesReads) {
  const std::string path = TestSupport::ScratchDir("prefs-frame-join") + "/prefs.db";
  const TestSupport::FaultyVfs vfs({});  // counts the lock calls
  TestSupport::HeadlessWorld world(1, path);
  PrefsStore other(path);
  other.SetInt("coins", 5);
  int joined = 0;
  int alone = 0;
  bool otherWrites = false;
  AddProbe(world, [&] {
    Engine::Prefs::GetInt("sound", 1);
    if (otherWrites) other.SetInt("coins", Engine::Prefs::GetInt("coins") + 1);
    int before = TestSupport::FaultyVfs::ShmLocks();
    Engine::Prefs::SetInt("money", 10);
    joined = TestSupport::FaultyVfs::ShmLocks() - before;
    // The same write again, now with no read transaction open.
    before = TestSupport::FaultyVfs::ShmLocks();
    Engine::Prefs::SetInt("money", 11);
    alone = TestSupport::FaultyVfs::ShmLocks() - before;
    EXPECT_EQ(other.GetInt("money"), 11) << "committed when the setter returned";
  });
  world.RunFrames(2);
  // On its own a write takes a read lock (after bringing its mark up to date) and the write
  // lock and lets both go; joined it only takes the write lock and lets go of both.
  EXPECT_LE(joined * 2, alone) << joined << " lock calls joined, " << alone << " alone";

  otherWrites = true;
  world.RunFrames(3);
  EXPECT_EQ(other.GetInt("coins"), 8);
  EXPECT_EQ(world->Prefs().GetInt("coins"), 8);
  EXPECT_EQ(world->Prefs().GetInt("money"), 11);
  EXPECT_EQ(world->Prefs().State(), PrefsStore::SaveState::Saving);
  EXPECT_EQ(world->Prefs().HeldCount(), 0u);
}

}  // namespace
