/*
 * Checks the queue that runs posted actions in later frames, after a delay in real seconds or a
 * number of frames. Each test posts actions, advances a headless world and looks at what ran, in
 * which order and when. Each world has its own queue.
 */
#include "sdk/Dispatcher.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "sdk/SdkHost.h"
#include "tests/support/HeadlessWorld.h"

namespace {

struct Ran {
  std::string what;
  std::int64_t frame = 0;
  double time = 0.0;
};

TEST(Dispatcher, RunsAfterTheDelayOnRealTimeInDueOrder) {
  TestSupport::HeadlessWorld w;
  w.RunFrames(3);
  std::vector<Ran> ran;
  auto& d = Sdk::Dispatcher::Get();
  const double posted = Engine::Time::realtimeSinceStartup();
  const std::int64_t postFrame = Engine::Time::frameCount();
  // The posted actions hold this by reference, so it has to stay alive until the world has run
  // them.
  auto note = [&ran](const char* what) {
    ran.push_back({what, Engine::Time::frameCount(), Engine::Time::realtimeSinceStartup()});
  };
  d.PostAfter(0.5, [&note] { note("late"); });
  d.PostAfter(0.1, [&note] { note("early-1"); });
  d.PostAfter(0.1, [&note] { note("early-2"); });
  d.PostAfter(0.0, [&note] { note("now"); });
  // Three frames are about 0.05 s, so this runs before the 0.1 s actions though it was posted
  // last.
  d.PostFrames(3, [&note] { note("frames"); });
  EXPECT_EQ(d.PendingCount(), 5u);
  // Game time frozen (the no-connection popup): SDK results still arrive on real time.
  Engine::Time::SetTimeScale(0.0f);
  w.RunFor(1.0);

  ASSERT_EQ(ran.size(), 5u);
  EXPECT_EQ(ran[0].what, "now");
  EXPECT_EQ(ran[0].frame, postFrame + 1);  // never inside the frame that posted it
  EXPECT_EQ(ran[1].what, "frames");
  EXPECT_EQ(ran[1].frame, postFrame + 3);
  EXPECT_EQ(ran[2].what, "early-1");
  EXPECT_EQ(ran[3].what, "early-2");
  EXPECT_EQ(ran[2].frame, ran[3].frame);
  EXPECT_EQ(ran[4].what, "late");
  for (const Ran& r : {ran[2], ran[3], ran[4]}) {
    const double delay = r.what == "late" ? 0.5 : 0.1;
    // The 1e-9 absorbs rounding; an action may run up to one frame late but not early.
    EXPECT_GE(r.time + 1e-9, posted + delay) << r.what;
    EXPECT_LT(r.time, posted + delay + 1.0 / 60.0 + 1e-9) << r.what << " ran a frame late";
  }
  EXPECT_EQ(d.PendingCount(), 0u);
}

TEST(Dispatcher, ActionsPostedOrCancelledWhileRunning) {
  TestSupport::HeadlessWorld w;
  auto& d = Sdk::Dispatcher::Get();
  std::vector<std::string> ran;
  // Captured by reference because the id is known only after the second post.
  std::uint64_t victim = 0;
  d.PostAfter(0.0, [&] {
    ran.push_back("first");
    d.Cancel(victim);  // due in the same frame, behind this one
    d.PostAfter(0.0, [&ran] { ran.push_back("chained"); });
  });
  victim = d.PostAfter(0.0, [&ran] { ran.push_back("cancelled"); });
  w.RunFrames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  w.RunFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "chained"}));
}

TEST(Dispatcher, EachWorldHasItsOwnAndDropsWhatIsLeft) {
  int ran = 0;
  {
    TestSupport::HeadlessWorld w;
    Sdk::Dispatcher::Get().PostAfter(10.0, [&ran] { ++ran; });
    w.RunFrames(2);
  }
  TestSupport::HeadlessWorld w;
  EXPECT_EQ(Sdk::Dispatcher::Get().PendingCount(), 0u);
  // Goes past the 10 s delay, so an action carried over from the first world would have run.
  w.RunFor(11.0);
  EXPECT_EQ(ran, 0);
}

}  // namespace
