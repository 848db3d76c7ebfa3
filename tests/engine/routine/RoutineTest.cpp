/*
 * Checks coroutine scheduling on components: when a routine runs, waits, resumes and ends.
 * Routines are started through StartCoroutine, frames are advanced by hand, and each resume
 * appends to a log on the component, so the tests compare order and timing as lists of strings.
 * Handles and the world's running count then show whether a stopped or finished routine is really
 * gone. The first group covers waits, stopping and nesting; the last test pins the exact frame of
 * each resume.
 */
#include "engine/routine/Routine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class Host : public Engine::Component {
 public:
  std::vector<std::string> log;

  Engine::Routine Steps(float wait) {
    log.push_back("first");
    co_await Engine::Seconds{wait};
    log.push_back("after wait");
    co_await Engine::NextFrame{};
    log.push_back("next frame");
  }
  Engine::Routine Forever() {
    // Has no end of its own, so it runs until something stops it. It waits before logging, so
    // starting it adds no entry.
    for (;;) {
      co_await Engine::NextFrame{};
      log.push_back("tick");
    }
  }
  Engine::Routine Child() {
    log.push_back("child start");
    co_await Engine::Seconds{0.1f};
    log.push_back("child end");
  }
  Engine::Routine Parent() {
    log.push_back("parent start");
    // The child runs at once up to its first wait, so "child start" is logged before
    // StartCoroutine returns for the parent.
    co_await Child();
    log.push_back("parent end");
  }
  Engine::Routine RealWait() {
    co_await Engine::RealSeconds{0.5f};
    log.push_back("real");
  }
  Engine::Routine WaitFlag(const bool* flag) {
    // Reads the flag through the pointer at each check, so the variable must outlive the routine.
    co_await Engine::Until{[flag] { return *flag; }};
    log.push_back("flag");
  }
};

// The member order matters: members are initialised as declared, and go and host are references
// into the world above them.
struct Fixture {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& go = world->CreateGameObject("host");
  Host& host = go.AddComponent<Host>();
};

}  // namespace

TEST(Routine, FirstStepRunsAtOnceThenWaitsScaledTime) {
  Fixture f;
  f.host.StartCoroutine(f.host.Steps(0.5f));
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"first"}));
  // 29 frames at 60 per second are about 0.483 s, just short of the 0.5 s wait.
  f.world.RunFrames(29);
  EXPECT_EQ(f.host.log.size(), 1u);
  f.world.RunFrames(1);  // 30 frames = 0.5 s
  EXPECT_EQ(f.host.log.back(), "after wait");
  f.world.RunFrames(1);
  EXPECT_EQ(f.host.log.back(), "next frame");
}

TEST(Routine, TimeScaleZeroFreezesScaledWaitsOnly) {
  Fixture f;
  bool flag = false;
  f.host.StartCoroutine(f.host.Steps(0.2f));
  f.host.StartCoroutine(f.host.RealWait());
  f.host.StartCoroutine(f.host.WaitFlag(&flag));
  f.world->GetTime().timeScale = 0.0f;
  // One second passes with scaled time at a standstill: the 0.5 s real wait ends, while the 0.2 s
  // scaled wait makes no progress.
  f.world.RunFor(1.0);
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"first", "real"}));
  flag = true;
  // Conditions are still checked at time scale zero, so the flag is noticed in the next frame.
  f.world.RunFrames(1);
  EXPECT_EQ(f.host.log.back(), "flag");
  f.world->GetTime().timeScale = 1.0f;
  f.world.RunFor(0.25);
  // Searches the whole log because "next frame" follows one frame later and is the last entry by
  // now.
  EXPECT_NE(std::find(f.host.log.begin(), f.host.log.end(), "after wait"), f.host.log.end());
}

TEST(Routine, StopsByHandleByNameAllAndWhenHidden) {
  Fixture f;
  const auto a = f.host.StartCoroutine(f.host.Forever(), "loop");
  f.world.RunFrames(2);
  EXPECT_EQ(f.host.log.size(), 2u);
  f.host.StopCoroutine(a);
  EXPECT_FALSE(a.IsRunning());
  f.world.RunFrames(2);
  EXPECT_EQ(f.host.log.size(), 2u);

  // Reuses the name of the stopped routine. Stopping "loop" must end this one and leave "other"
  // running.
  const auto b = f.host.StartCoroutine(f.host.Forever(), "loop");
  const auto c = f.host.StartCoroutine(f.host.Forever(), "other");
  f.host.StopCoroutine("loop");
  EXPECT_FALSE(b.IsRunning());
  EXPECT_TRUE(c.IsRunning());
  f.host.StopAllCoroutines();
  EXPECT_FALSE(c.IsRunning());

  const auto d = f.host.StartCoroutine(f.host.Forever());
  // Deactivating the object ends its routines rather than pausing them.
  f.go.SetActive(false);
  EXPECT_FALSE(d.IsRunning());
  // Refused on an inactive object, with a warning.
  const int warnings = Engine::Log::WarningCount();
  const auto e = f.host.StartCoroutine(f.host.Forever());
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1);
  EXPECT_EQ(f.world->Routines().RunningCount(), 0u);
}

TEST(Routine, AwaitingAnotherRoutineResumesWhenItEnds) {
  Fixture f;
  const auto parent = f.host.StartCoroutine(f.host.Parent());
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"parent start", "child start"}));
  // 0.2 s covers the child's 0.1 s wait, after which the parent carries on without being started
  // again.
  f.world.RunFor(0.2);
  EXPECT_EQ(f.host.log,
            (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
  EXPECT_FALSE(parent.IsRunning());

  // Stopping the parent also ends the child it awaits.
  f.host.log.clear();
  const auto p2 = f.host.StartCoroutine(f.host.Parent());
  f.host.StopCoroutine(p2);
  f.world.RunFor(0.2);
  EXPECT_EQ(f.host.log, (std::vector<std::string>{"parent start", "child start"}));
  // A count of zero shows that the child was removed as well, not merely left silent.
  EXPECT_EQ(f.world->Routines().RunningCount(), 0u);
}

TEST(Routine, DestroyingTheObjectStopsItsRoutines) {
  Fixture f;
  const auto h = f.host.StartCoroutine(f.host.Forever());
  f.world->Destroy(f.go);
  f.world.RunFrames(1);
  EXPECT_FALSE(h.IsRunning());
  // Extra frames after the object is gone, in which a routine left in the scheduler would resume
  // on a freed component.
  f.world.RunFrames(3);
}

namespace {

// Records the frame of every resume, whatever the routine awaited before the next frame.
class FrameLog : public Engine::Component {
 public:
  std::vector<std::string> log;
  // A one-shot switch: Update clears it before starting the routine, so only one is started.
  bool startInUpdate = false;

  void Note(const char* what) {
    log.push_back(std::string(what) + "@" + std::to_string(Engine::Time::frameCount()));
  }
  Engine::Routine Ticks(const char* name, int count) {
    for (int i = 0; i < count; ++i) {
      co_await Engine::NextFrame{};
      Note(name);
    }
  }
  Engine::Routine Mixed() {
    co_await Engine::EndOfFrame{};
    Note("end");
    co_await Engine::NextFrame{};
    Note("next");
    // A wait of zero seconds still suspends: "next" is logged in frame 3 and "zero" in frame 4.
    co_await Engine::Seconds{0.0f};
    Note("zero");
    co_await Engine::NextFrame{};
    Note("last");
  }
  Engine::Routine NoSuspend(const bool* flag) {
    co_await Engine::Until{[flag] { return *flag; }};
    Note("done");
  }
  void Update() override {
    if (!startInUpdate) return;
    startInUpdate = false;
    // Started during Update in frame 2, so its first next-frame wait must end in frame 3 and not
    // later in frame 2.
    StartCoroutine(Ticks("update", 2));
  }
};

}  // namespace

// The scheduler records a next-frame wait before every resume; whichever await follows (or none,
// when the routine ends) must still say what happens next.
TEST(Routine, NextFrameResumesOnceAFrameAfterAnyAwaitAndEndsWhenDone) {
  TestSupport::HeadlessWorld world;
  auto& host = world->CreateGameObject("host").AddComponent<FrameLog>();
  world.RunFrames(1);  // frame 1
  const Engine::RoutineHandle ticks = host.StartCoroutine(host.Ticks("tick", 3));
  const Engine::RoutineHandle mixed = host.StartCoroutine(host.Mixed());
  const bool yes = true;
  const Engine::RoutineHandle immediate = host.StartCoroutine(host.NoSuspend(&yes));
  // The condition already holds, so the routine runs to its end inside StartCoroutine and the
  // handle comes back finished.
  EXPECT_FALSE(immediate.IsRunning());
  EXPECT_EQ(host.log, (std::vector<std::string>{"done@1"}));
  host.log.clear();
  host.startInUpdate = true;
  world.RunFrames(4);  // frames 2 to 5
  // Within a frame, waiting routines resume in the order they were started: tick, mixed, update.
  // Ticks with count 3 covers frames 2 to 4, and the one started in Update covers 3 and 4.
  EXPECT_EQ(host.log, (std::vector<std::string>{"tick@2", "end@2", "tick@3", "next@3", "update@3",
                                                "tick@4", "zero@4", "update@4", "last@5"}));
  EXPECT_FALSE(ticks.IsRunning());
  EXPECT_FALSE(mixed.IsRunning());
  EXPECT_EQ(world->Routines().RunningCount(), 0u);
}
