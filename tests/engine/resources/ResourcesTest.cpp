/*
 * Drives the resource registry in a headless world: objects built from registered builders, and
 * text, data, clips and sprites looked up by path. Template calls return a finished tree, while
 * address loads return a LoadHandle that the tests poll between RunFrames calls, since the builder
 * runs on a later frame. Some calls go through a registry object and others through the static
 * Engine::Resources functions, which act on the current world's registry, so the HeadlessWorld has
 * to exist before they are used. Expected failures are checked as a null result plus a change in
 * the global log counters, so the counter is sampled first and compared as a difference.
 */
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::GameObject;
using Engine::LoadHandle;
using Engine::Ref;
using Engine::Transform;
using Engine::World;

// Records what the builder had configured by the time Awake and OnEnable ran.
class ConfigProbe : public Engine::Component {
 public:
  // Starts at 0 while the two seen fields start at -1, so a hook that ran too early (0) can be
  // told from one that did not run (-1).
  int configured = 0;
  int seenInAwake = -1;
  int seenInOnEnable = -1;
  void Awake() override { seenInAwake = configured; }
  void OnEnable() override { seenInOnEnable = configured; }
};

// Adds no behaviour; it gives a test a component to start a coroutine on.
class Idle : public Engine::Component {};

// The shape game code polls with. Capturing the handle by value in the co_await operand is the
// case GCC 12 destroys twice, which a handle owning anything would not survive.
Engine::Routine RecordDoneFrame(LoadHandle handle, std::int64_t* frame) {
  // The frame number is written through a raw pointer once the condition holds, so the caller's
  // variable has to outlive the routine.
  co_await Engine::Until{[handle] { return handle.IsDone(); }};
  *frame = Engine::Time::frameCount();
}

// Has the builder signature, so it can be passed straight to RegisterAddress. The returned root is
// what a handle's Result points at; the Title child makes the result a tree and not a lone object.
GameObject& BuildPanel(World& world, Transform* parent) {
  GameObject& root = world.CreateGameObject("Panel", parent);
  world.CreateGameObject("Title", &root.GetTransform());
  return root;
}

}  // namespace

TEST(Resources, InstantiateAwakesTheTreeOnlyAfterTheBuilderConfiguredIt) {
  TestSupport::HeadlessWorld w;
  auto& registry = w->Resources();
  registry.RegisterTemplate("Inner", [](World& world, Transform* parent) -> GameObject& {
    GameObject& inner = world.CreateGameObject("Inner", parent);
    // The value is set after AddComponent has returned, so an Awake run inside AddComponent would
    // record 0 and fail the comparison below.
    inner.AddComponent<ConfigProbe>().configured = 1;
    return inner;
  });
  // The outer builder instantiates a nested template, then configures it further: the nested
  // tree must still wait for the outer build to end.
  registry.RegisterTemplate("Outer", [](World& world, Transform* parent) -> GameObject& {
    GameObject& root = world.CreateGameObject("Outer", parent);
    auto& probe = root.AddComponent<ConfigProbe>();
    GameObject& child = world.CreateGameObject("Child", &root.GetTransform());
    auto& childProbe = child.AddComponent<ConfigProbe>();
    GameObject* inner = Engine::Resources::Instantiate("Inner", &root.GetTransform());
    probe.configured = 7;
    childProbe.configured = 8;
    // Overwrites the 1 set by the Inner builder. If the nested Instantiate woke its own tree on
    // return, the probe would have recorded 1 and not 9.
    inner->GetComponent<ConfigProbe>()->configured = 9;
    return root;
  });
  GameObject& holder = w->CreateGameObject("Holder");

  GameObject* made = Engine::Resources::Instantiate("Outer", &holder.GetTransform());

  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().Parent(), &holder.GetTransform());
  std::vector<ConfigProbe*> probes;
  made->GetComponentsInChildren<ConfigProbe>(probes);
  // The search includes the root itself: Outer with 7, Child with 8 and Inner with 9.
  ASSERT_EQ(probes.size(), 3u);
  for (const ConfigProbe* p : probes) {
    EXPECT_EQ(p->seenInAwake, p->configured) << p->Name();
    EXPECT_EQ(p->seenInOnEnable, p->configured) << p->Name();
  }
  // Each call makes a fresh tree.
  EXPECT_NE(Engine::Resources::Instantiate("Outer"), made);
}

TEST(Resources, MissingAssetsReturnNullWithOneErrorNamingThePath) {
  TestSupport::HeadlessWorld w;
  auto& registry = w->Resources();
  // Stored as an int, so the request for a float at the same path below has to fail although the
  // path is registered.
  registry.RegisterData("Config/Defaults", 5);
  // A path registered with a null clip is expected to fail like an unregistered one.
  registry.RegisterClip("Sounds/Null", nullptr);
  // The load is wrapped in a function so that it runs inside the loop, after the error count has
  // been sampled. Calling it while the table is built would log every error too early.
  struct Case {
    const char* path;
    std::function<bool()> loadsNull;
  };
  const Case cases[] = {
      {"Nope/Template", [&] { return registry.Instantiate("Nope/Template") == nullptr; }},
      {"Nope/Text", [&] { return registry.LoadText("Nope/Text") == nullptr; }},
      {"Nope/Data", [&] { return registry.LoadData<int>("Nope/Data") == nullptr; }},
      {"Config/Defaults", [&] { return registry.LoadData<float>("Config/Defaults") == nullptr; }},
      {"Nope/Sprite", [&] { return registry.LoadSprite("Nope/Sprite") == nullptr; }},
      {"Nope/Clip", [&] { return registry.LoadClip("Nope/Clip") == nullptr; }},
      {"Sounds/Null", [&] { return registry.LoadClip("Sounds/Null") == nullptr; }},
  };
  for (const Case& c : cases) {
    const int errors = Engine::Log::ErrorCount();
    EXPECT_TRUE(c.loadsNull()) << c.path;
    // Compares for exactly one more, so a load that logs twice on its way out fails as surely as a
    // silent one.
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << c.path;
    EXPECT_NE(Engine::Log::LastProblem().find(c.path), std::string_view::npos) << c.path;
  }
  // The failed float request must leave the int entry usable. The static call then reads the same
  // value, which shows that it reaches this world's registry.
  ASSERT_NE(registry.LoadData<int>("Config/Defaults"), nullptr);
  EXPECT_EQ(*Engine::Resources::LoadData<int>("Config/Defaults"), 5);
}

TEST(Resources, TextIsReadFromTheContentFolderOnceAndKept) {
  TestSupport::HeadlessWorld w;
  const std::filesystem::path dir = TestSupport::ScratchDir("ResourcesText");
  TestSupport::WriteFile(dir / "EnemyLevels" / "3.json", R"({"rows":[]})");
  TestSupport::WriteFile(dir / "Notes.txt", "plain");
  // Both extensions exist for one name, to fix the order of preference: the .json file is chosen
  // over the .txt file.
  TestSupport::WriteFile(dir / "Both.json", "json");
  TestSupport::WriteFile(dir / "Both.txt", "txt");
  // A directory that carries the very name a lookup of "Folder" would match, so an existence test
  // alone would accept it.
  std::filesystem::create_directories(dir / "Folder.json");
  // A separate registry rooted at the scratch folder, not the one owned by the world.
  Engine::ResourceRegistry registry(dir.string());

  const Engine::TextAsset* level = registry.LoadText("EnemyLevels/3");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->text, R"({"rows":[]})");
  // The asset keeps the path as it was asked for, without folder or extension.
  EXPECT_EQ(level->path, "EnemyLevels/3");
  ASSERT_NE(registry.LoadText("Notes"), nullptr);
  EXPECT_EQ(registry.LoadText("Notes")->text, "plain");
  EXPECT_EQ(registry.LoadText("Both")->text, "json");

  // Read once: a later change on disk is not seen.
  TestSupport::WriteFile(dir / "EnemyLevels" / "3.json", "changed");
  // Compares pointers, not text: the second load has to return the same object, so pointers handed
  // out earlier stay good.
  EXPECT_EQ(registry.LoadText("EnemyLevels/3"), level);
  EXPECT_EQ(level->text, R"({"rows":[]})");

  // A registered text wins over the disk; a folder is not a document.
  registry.RegisterText("Notes", "registered");
  // "Notes" was already loaded from disk as "plain" above, so registering has to replace a kept
  // text too, not only come first on a fresh lookup.
  EXPECT_EQ(registry.LoadText("Notes")->text, "registered");
  const int errors = Engine::Log::ErrorCount();
  EXPECT_EQ(registry.LoadText("Folder"), nullptr);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

TEST(Resources, TextPathsMustStayInsideTheContentFolder) {
  TestSupport::HeadlessWorld w;
  const std::filesystem::path root = TestSupport::ScratchDir("ResourcesGuard");
  // Sits beside the content folder and really exists, so a null result below comes from the path
  // rule and not from an absent file.
  TestSupport::WriteFile(root / "secret.json", "outside");
  TestSupport::WriteFile(root / "assets" / "Docs" / "a.json", "inside");
  // Two dots inside a file name are not a step to the parent folder; a plain search for ".." would
  // wrongly refuse this one.
  TestSupport::WriteFile(root / "assets" / "x..y.json", "dots in a name");
  Engine::ResourceRegistry registry((root / "assets").string());
  // Left without the extension, because LoadText adds it; with .json added this names the existing
  // outside file.
  const std::string absolute = (root / "secret").string();

  // "Docs/../../secret" goes down one level and up two, so it ends outside although it begins with
  // a real subfolder. "Docs\a" is refused for its backslash, whatever the platform makes of that
  // character.
  for (const std::string& path :
       {std::string("../secret"), std::string("Docs/../../secret"), std::string(".."), absolute,
        std::string("Docs\\a"), std::string("")}) {
    const int errors = Engine::Log::ErrorCount();
    EXPECT_EQ(registry.LoadText(path), nullptr) << path;
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << path;
    // The quotes are part of the search so that the whole path must match. Without them ".." would
    // also be found in a message about "../secret".
    EXPECT_NE(Engine::Log::LastProblem().find("'" + path + "'"), std::string_view::npos) << path;
  }
  // A "." step does not leave the folder, so this resolves to Docs/a.json and is accepted.
  ASSERT_NE(registry.LoadText("Docs/./a"), nullptr);
  EXPECT_EQ(registry.LoadText("Docs/./a")->text, "inside");
  ASSERT_NE(registry.LoadText("x..y"), nullptr);
}

TEST(Resources, SpriteFactoryMakesEachPathOnceByTheLongestPrefix) {
  TestSupport::HeadlessWorld w;
  auto& registry = w->Resources();
  // One entry for each factory call, as tag:path, which shows both which factory was chosen and
  // how often it ran.
  std::vector<std::string> made;
  auto factory = [&made](const char* tag) {
    // The return type is spelled out because the body returns both nullptr and a shared_ptr, from
    // which a lambda cannot deduce one type. The list is captured by reference and must outlive
    // the factories' use.
    return [&made, tag](std::string_view path) -> std::shared_ptr<const Engine::Sprite> {
      made.push_back(std::string(tag) + ":" + std::string(path));
      if (path.ends_with("/none")) return nullptr;
      return std::make_shared<const Engine::Sprite>(
          Engine::Sprite{std::string(path), 2, 2, {}, {}});
    };
  };
  registry.RegisterSpriteFactory("GunIcons/", factory("icons"));
  // Both prefixes match "GunIcons/3/2"; the longer one has to win, although the shorter was
  // registered first.
  registry.RegisterSpriteFactory("GunIcons/3/", factory("type3"));

  const auto first = Engine::Resources::LoadSprite("GunIcons/1/2");
  const auto again = Engine::Resources::LoadSprite("GunIcons/1/2");
  const auto other = Engine::Resources::LoadSprite("GunIcons/3/2");
  Engine::Resources::LoadSprite("GunIcons/3/2");

  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, again);
  EXPECT_EQ(first->path, "GunIcons/1/2");
  ASSERT_NE(other, nullptr);
  // Four loads give two factory calls: the repeats of 1/2 and 3/2 are served from what was kept.
  EXPECT_EQ(made, (std::vector<std::string>{"icons:GunIcons/1/2", "type3:GunIcons/3/2"}));

  const int errors = Engine::Log::ErrorCount();
  // A factory that returns null counts as a failed load and logs one error, like an unregistered
  // path.
  EXPECT_EQ(registry.LoadSprite("GunIcons/1/none"), nullptr);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

TEST(Resources, AddressLoadIsDoneOneFrameLaterUnderItsParent) {
  TestSupport::HeadlessWorld w;
  int builds = 0;
  w->Resources().RegisterAddress("Screens/Shop",
                                 [&builds](World& world, Transform* parent) -> GameObject& {
                                   ++builds;
                                   return BuildPanel(world, parent);
                                 });
  GameObject& canvas = w->CreateGameObject("Canvas");
  auto& runner = canvas.AddComponent<Idle>();
  w.RunFrames(2);
  // Read between frames, so it is the number of the last frame run. After two frames it is 2, and
  // the load should be done in frame 3.
  const std::int64_t askedAt = w->GetTime().frameCount;

  const LoadHandle handle =
      Engine::Resources::InstantiateAsync("Screens/Shop", &canvas.GetTransform());
  std::int64_t doneFrame = -1;
  // The routine tests the handle at once, finds it pending and suspends. For it to note askedAt +
  // 1, the load must complete before waiting routines are checked in that frame.
  runner.StartCoroutine(RecordDoneFrame(handle, &doneFrame));

  EXPECT_TRUE(handle.IsValid());
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(handle.Result(), nullptr);
  // The call only queues the load; the builder has not run yet.
  EXPECT_EQ(builds, 0);
  w.RunFrames(1);
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(doneFrame, askedAt + 1);
  ASSERT_NE(handle.Result(), nullptr);
  EXPECT_EQ(handle.Result()->GetTransform().Parent(), &canvas.GetTransform());
  // Further frames must not build a finished load again.
  w.RunFrames(3);
  EXPECT_EQ(builds, 1);
}

TEST(Resources, AddressLoadAskedForDuringAFrameCompletesInTheNext) {
  TestSupport::HeadlessWorld w;
  w->Resources().RegisterAddress("Popups/Reward", BuildPanel);
  struct Asker : Engine::Component {
    LoadHandle handle;
    void Update() override {
      // The handle stays valid once the load is asked for, pending or done, so later updates do
      // not ask again.
      if (!handle.IsValid()) handle = Engine::Resources::InstantiateAsync("Popups/Reward");
    }
  };
  auto& asker = w->CreateGameObject("Asker").AddComponent<Asker>();
  w.RunFrames(1);
  ASSERT_TRUE(asker.handle.IsValid());
  // Address loads complete ahead of Update, so a request made in Update has missed this frame's
  // turn and waits for the next.
  EXPECT_FALSE(asker.handle.IsDone());
  w.RunFrames(1);
  EXPECT_TRUE(asker.handle.IsDone());
  EXPECT_NE(asker.handle.Result(), nullptr);
}

TEST(Resources, ReleaseDestroysTheObjectAtTheEndOfTheFrame) {
  TestSupport::HeadlessWorld w;
  w->Resources().RegisterAddress("Popups/Reward", BuildPanel);
  LoadHandle handle = Engine::Resources::InstantiateAsync("Popups/Reward");
  // Taken before the release, to show that releasing through one copy ends the load for all
  // copies. Validity therefore cannot be a flag inside the handle itself.
  const LoadHandle copy = handle;
  w.RunFrames(1);
  // A Ref reads false once its object has been freed, so it can be tested after the object is
  // gone, where a raw pointer could not.
  const Ref<GameObject> made = handle.Result();
  ASSERT_TRUE(made);

  handle.Release();

  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(handle.Result(), nullptr);
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.Result(), nullptr);
  ASSERT_TRUE(made);  // still there until the frame ends
  EXPECT_TRUE(made->IsDestroyed());
  handle.Release();
  // Releasing twice, or through a stale copy, has to be harmless. The temporary is needed because
  // copy is const.
  LoadHandle(copy).Release();
  w.RunFrames(1);
  EXPECT_FALSE(made);

  // A new load may take the released one's place; the old copies still read as released.
  const LoadHandle next = Engine::Resources::InstantiateAsync("Popups/Reward");
  w.RunFrames(1);
  EXPECT_NE(next.Result(), nullptr);
  // If the new load reuses the slot, the old copy must not start to read as valid or return the
  // new object.
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.Result(), nullptr);
}

TEST(Resources, AHandleKeptPastItsWorldReadsInvalid) {
  // Declared outside the block so that it outlives the world that issued it.
  LoadHandle kept;
  {
    TestSupport::HeadlessWorld w;
    w->Resources().RegisterAddress("Popups/Reward", BuildPanel);
    kept = Engine::Resources::InstantiateAsync("Popups/Reward");
    w.RunFrames(1);
    ASSERT_TRUE(kept.IsDone());
  }
  EXPECT_FALSE(kept.IsValid());
  EXPECT_FALSE(kept.IsDone());
  EXPECT_EQ(kept.Result(), nullptr);
  // With the world gone, Release has nothing to act on and must return without reaching for it.
  kept.Release();
}

TEST(Resources, ReleasingAPendingLoadCancelsIt) {
  TestSupport::HeadlessWorld w;
  int builds = 0;
  w->Resources().RegisterAddress("Popups/Reward",
                                 [&builds](World& world, Transform* parent) -> GameObject& {
                                   ++builds;
                                   return BuildPanel(world, parent);
                                 });
  LoadHandle handle = Engine::Resources::InstantiateAsync("Popups/Reward");
  const LoadHandle copy = handle;
  // Released before any frame has run, so the builder must not be called at all.
  handle.Release();
  w.RunFrames(2);
  EXPECT_EQ(builds, 0);
  EXPECT_FALSE(copy.IsValid());
  EXPECT_FALSE(copy.IsDone());
  // Both counts at zero show that a cancelled load leaves neither a queue entry nor a live record
  // behind.
  EXPECT_EQ(w->Resources().PendingCount(), 0u);
  EXPECT_EQ(w->Resources().LiveLoadCount(), 0u);
}

TEST(Resources, UnknownAddressCompletesWithNoResultAndAnError) {
  TestSupport::HeadlessWorld w;
  const LoadHandle handle = Engine::Resources::InstantiateAsync("Screens/Nowhere");
  // Sampled after the request, so the error counted is the one logged by the frame that completes
  // the load.
  const int errors = Engine::Log::ErrorCount();
  w.RunFrames(1);
  // A failed load still becomes done, so code waiting on IsDone goes on; it has to check Result
  // for null.
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Result(), nullptr);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
  EXPECT_NE(Engine::Log::LastProblem().find("Screens/Nowhere"), std::string_view::npos);
}

TEST(Resources, ParentDestroyedBeforeCompletionGivesNoResult) {
  TestSupport::HeadlessWorld w;
  int builds = 0;
  w->Resources().RegisterAddress("Popups/Reward",
                                 [&builds](World& world, Transform* parent) -> GameObject& {
                                   ++builds;
                                   return BuildPanel(world, parent);
                                 });
  GameObject& canvas = w->CreateGameObject("Canvas");
  GameObject& layer = w->CreateGameObject("PopupLayer", &canvas.GetTransform());
  // The given parent's ancestor is destroyed but not yet freed when the load completes.
  const LoadHandle underMarked =
      Engine::Resources::InstantiateAsync("Popups/Reward", &layer.GetTransform());
  // Only the canvas is passed to Destroy. The load's parent is the layer below it, so the check
  // has to take ancestors into account.
  w->Destroy(canvas);
  const int warnings = Engine::Log::WarningCount();
  w.RunFrames(1);
  EXPECT_TRUE(underMarked.IsDone());
  EXPECT_EQ(underMarked.Result(), nullptr);
  // A parent that went away is reported as a warning, unlike an unknown address, which is an
  // error.
  EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1);

  // Asked for and destroyed within one frame: the parent is freed before the next one begins.
  struct AskThenLeave : Engine::Component {
    // Points to a handle owned by the test, because this component is freed with its object before
    // the result is read.
    LoadHandle* handle = nullptr;
    void Update() override {
      if (handle->IsValid()) return;
      *handle = Engine::Resources::InstantiateAsync("Popups/Reward", &GetTransform());
      GetGameObject().GetWorld().Destroy(GetGameObject());
    }
  };
  LoadHandle underFreed;
  w->CreateGameObject("Asker").AddComponent<AskThenLeave>().handle = &underFreed;
  w.RunFrames(1);
  // The load outlives its freed parent as a pending request and is settled in the following frame.
  ASSERT_TRUE(underFreed.IsValid());
  w.RunFrames(1);
  EXPECT_TRUE(underFreed.IsDone());
  EXPECT_EQ(underFreed.Result(), nullptr);
  EXPECT_EQ(Engine::Log::WarningCount(), warnings + 2);
  // Covers both cases: with no usable parent the builder is skipped, so no tree is made and then
  // thrown away.
  EXPECT_EQ(builds, 0);
}

TEST(Resources, BuildersMayRegisterAndLoadMoreAddresses) {
  TestSupport::HeadlessWorld w;
  auto& registry = w->Resources();
  LoadHandle popup;
  registry.RegisterAddress("Screens/Main", [&](World& world, Transform* parent) -> GameObject& {
    // Replaces its own registration while running, and asks for a popup of its own.
    registry.RegisterAddress("Screens/Main", BuildPanel);
    registry.RegisterAddress("Popups/Daily", BuildPanel);
    GameObject& root = BuildPanel(world, parent);
    // popup is reached through the closure after this builder's own entry was replaced, so the
    // registry must keep the running builder alive until it returns.
    popup = Engine::Resources::InstantiateAsync("Popups/Daily", &root.GetTransform());
    return root;
  });
  const LoadHandle main = registry.InstantiateAsync("Screens/Main");
  w.RunFrames(1);
  ASSERT_NE(main.Result(), nullptr);
  ASSERT_TRUE(popup.IsValid());
  // A load queued while another completes waits for the next frame and does not join the current
  // pass.
  EXPECT_FALSE(popup.IsDone());
  w.RunFrames(1);
  ASSERT_NE(popup.Result(), nullptr);
  EXPECT_EQ(popup.Result()->GetTransform().Parent(), &main.Result()->GetTransform());
}
