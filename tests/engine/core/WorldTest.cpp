/*
 * Runs a headless world frame by frame and compares the exact sequence of component callbacks with
 * an expected list. Probe components append "object.Callback" strings to a vector owned by the
 * running fixture, which they reach through a file-level pointer set for the length of a test.
 * Some callbacks come straight from calls such as AddComponent or SetActive, others only while
 * frames run. Tests therefore clear the record between steps to tell the two apart.
 */
#include "engine/core/World.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The world constructs the probes, so they get no reference to the fixture and share this pointer
// instead. While it is null, Record drops the event.
std::vector<std::string>* g_events = nullptr;

void Record(const std::string& what) {
  if (g_events) g_events->push_back(what);
}

// Records every callback the World makes, prefixed with its object's name.
class Probe : public Engine::Component {
 public:
  int configured = 0;
  // Copies what Awake found in configured, which shows whether Awake ran before or after the test
  // set it. It stays -1 if Awake never ran.
  int seenInAwake = -1;

  void Awake() override {
    seenInAwake = configured;
    Record(Name() + ".Awake");
  }
  void OnEnable() override { Record(Name() + ".OnEnable"); }
  void Start() override { Record(Name() + ".Start"); }
  void FixedUpdate() override { Record(Name() + ".FixedUpdate"); }
  void Update() override { Record(Name() + ".Update"); }
  void LateUpdate() override { Record(Name() + ".LateUpdate"); }
  void OnDisable() override { Record(Name() + ".OnDisable"); }
  void OnDestroy() override { Record(Name() + ".OnDestroy"); }
  void OnGUI() override { Record(Name() + ".OnGUI"); }
};

class RoutineProbe : public Engine::Component {
 public:
  void Start() override {
    StartCoroutine(Waits());
    StartCoroutine(AtEnd());
  }

 private:
  Engine::Routine Waits() {
    // Waits before recording, so the frame that starts the routine leaves no entry; the first
    // "routine" appears one frame later, between Update and LateUpdate.
    for (;;) {
      co_await Engine::NextFrame{};
      Record("routine");
    }
  }
  Engine::Routine AtEnd() {
    // The end of the starting frame is still ahead when Start runs, so this one already records in
    // frame 1.
    for (;;) {
      co_await Engine::EndOfFrame{};
      Record("endOfFrame");
    }
  }
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // A test's local world is destroyed before this runs, so its last callbacks still find a live
  // vector.
  void TearDown() override { g_events = nullptr; }

  std::vector<std::string> events;
};

}  // namespace

TEST_F(WorldTest, CallsEveryPhaseInOrder) {
  TestSupport::HeadlessWorld world;
  world->CreateGameObject("a").AddComponent<Probe>();
  world->CreateGameObject("r").AddComponent<RoutineProbe>();
  // Both calls happen inside AddComponent, before any frame. The second object adds nothing
  // because its component records only from its routines.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  events.clear();

  // Frame 1: Start, one fixed step is not due yet (1/60 s < 0.02 s), Update, LateUpdate, OnGUI.
  world.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.OnGUI",
                                              "endOfFrame"}));
  events.clear();
  // Frame 2: 2/60 s accumulated, so one fixed step runs before Update.
  world.RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "routine",
                                              "a.LateUpdate", "a.OnGUI", "endOfFrame"}));
}

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
  TestSupport::HeadlessWorld world;
  world->CreateGameObject("a").AddComponent<Probe>();
  world.RunFor(1.0);
  // 60 frames of 1/60 s make 1 s, and 1 / 0.02 gives exactly 50 steps.
  const auto steps = std::count(events.begin(), events.end(), "a.FixedUpdate");
  EXPECT_EQ(steps, 50);
  events.clear();
  // With scaled time standing still no fixed step falls due, yet Update keeps running once per
  // frame.
  world->GetTime().timeScale = 0.0f;
  world.RunFor(1.0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a.FixedUpdate"), 0);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a.Update"), 60);
}

TEST_F(WorldTest, ObjectsCreatedDuringUpdateActFromTheNextFrame) {
  class Spawner : public Engine::Component {
   public:
    void Update() override {
      if (!spawned) {
        spawned = true;
        GetGameObject().GetWorld().CreateGameObject("child").AddComponent<Probe>();
      }
    }
    bool spawned = false;
  };
  TestSupport::HeadlessWorld world;
  world->CreateGameObject("spawner").AddComponent<Spawner>();
  world.RunFrames(1);
  // Awake and OnEnable come at once, inside the spawner's Update. The child gets no Start, Update
  // or LateUpdate in that frame.
  EXPECT_EQ(events, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  events.clear();
  world.RunFrames(1);
  EXPECT_EQ(events.front(), "child.Start");
}

TEST_F(WorldTest, ActivationIsHierarchical) {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& parent = world->CreateGameObject("p");
  Engine::GameObject& child = world->CreateGameObject("c", &parent.GetTransform());
  child.AddComponent<Probe>();
  events.clear();

  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
  events.clear();

  // The child is already hidden through its parent, so this changes only its own flag, without a
  // second OnDisable. That flag then keeps it hidden when the parent returns.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_TRUE(events.empty());
  child.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnEnable"}));

  // A component on an object created hidden wakes when first shown.
  events.clear();
  Engine::GameObject& hidden = world->CreateGameObject("h");
  hidden.SetActive(false);
  hidden.AddComponent<Probe>();
  EXPECT_TRUE(events.empty());
  hidden.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  class Destroyer : public Engine::Component {
   public:
    Engine::Ref<Engine::GameObject> target;
    bool sawTargetAfterDestroy = false;
    void Update() override {
      if (target) {
        GetGameObject().GetWorld().Destroy(*target);
        // Read straight after Destroy: the reference must still hold, because the object lives
        // until the frame ends.
        sawTargetAfterDestroy = static_cast<bool>(target);
      }
    }
  };
  TestSupport::HeadlessWorld world;
  Engine::GameObject& victim = world->CreateGameObject("v");
  world->CreateGameObject("vc", &victim.GetTransform()).AddComponent<Probe>();
  // The plain reference to the victim dangles once the frame has run, so the checks go through
  // Ref, which turns false.
  Engine::Ref<Engine::GameObject> ref = victim;
  // Watches a component on the victim's child, to show that destruction takes the whole subtree.
  Engine::Ref<Probe> childProbe =
      victim.GetTransform().GetChild(0).GetGameObject().GetComponent<Probe>();
  auto& d = world->CreateGameObject("d").AddComponent<Destroyer>();
  d.target = ref;
  events.clear();
  world.RunFrames(1);
  EXPECT_TRUE(d.sawTargetAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childProbe);
  // OnDestroy is the very last event, so the OnDisable found below must have come before it.
  EXPECT_EQ(events.back(), "vc.OnDestroy");
  EXPECT_NE(std::find(events.begin(), events.end(), "vc.OnDisable"), events.end());
}

TEST_F(WorldTest, TemplateBuildDefersAwakeUntilConfigured) {
  TestSupport::HeadlessWorld world;
  world->BeginBuild();
  Engine::GameObject& root = world->CreateGameObject("t");
  auto& probe = root.AddComponent<Probe>();
  // Set after AddComponent but before EndBuild. Had Awake run immediately, seenInAwake would be 0
  // instead of 7.
  probe.configured = 7;
  EXPECT_TRUE(events.empty());
  world->EndBuild();
  EXPECT_EQ(probe.seenInAwake, 7);
  EXPECT_EQ(events, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

TEST_F(WorldTest, FindsFirstActiveComponentAndTaggedObjectsInCreationOrder) {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& first = world->CreateGameObject("first");
  first.AddComponent<Probe>();
  first.SetActive(false);
  Engine::GameObject& second = world->CreateGameObject("second");
  auto& secondProbe = second.AddComponent<Probe>();
  // The first object also carries a Probe, but it is inactive and the search passes over it.
  EXPECT_EQ(world->FindObjectOfType<Probe>(), &secondProbe);

  for (const char* name : {"x", "y", "z"})
    world->CreateGameObject(name).SetTag("Gun");
  std::vector<Engine::GameObject*> guns;
  world->FindGameObjectsWithTag("Gun", guns);
  ASSERT_EQ(guns.size(), 3u);
  EXPECT_EQ(guns[0]->Name(), "x");
  EXPECT_EQ(guns[2]->Name(), "z");
}

// Start waits, frame after frame, for a component that is disabled, on a hidden object or not
// yet awoken (a pooled bullet), and then runs once, before its first Update.
TEST_F(WorldTest, StartWaitsUntilTheComponentIsActiveAndEnabled) {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& pool = world->CreateGameObject("pool");
  Engine::GameObject& bullet = world->CreateGameObject("b", &pool.GetTransform());
  bullet.SetActive(false);
  // Added while the object is hidden, so this probe has not even had Awake.
  bullet.AddComponent<Probe>();
  Engine::GameObject& sign = world->CreateGameObject("s");
  Probe& disabled = sign.AddComponent<Probe>();
  disabled.SetEnabled(false);
  Engine::GameObject& shelf = world->CreateGameObject("shelf");
  Engine::GameObject& box = world->CreateGameObject("x", &shelf.GetTransform());
  box.AddComponent<Probe>();
  // Hidden only after its child's probe woke, so that probe is awake and enabled but held back by
  // an ancestor.
  shelf.SetActive(false);
  world.RunFrames(3);
  std::vector<std::string> started;
  for (const std::string& e : events) {
    if (e.ends_with(".Start") || e.ends_with(".Update")) started.push_back(e);
  }
  // The streamed message is evaluated only on failure, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(started.empty()) << started.front();
  events.clear();

  bullet.SetActive(true);
  disabled.SetEnabled(true);
  shelf.SetActive(true);
  world.RunFrames(1);
  started.clear();
  for (const std::string& e : events) {
    if (e.ends_with(".Start")) started.push_back(e);
  }
  // Start follows the order in which the components were added: b comes first although it woke
  // last.
  EXPECT_EQ(started, (std::vector<std::string>{"b.Start", "s.Start", "x.Start"}));
}
