// The autopilot walking the whole game loop headless, as `talvrix --headless --autoplay` does.

#include "app/Autopilot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/CONFIG.h"
#include "game/data/DataBaseManager.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/track/BoardModel.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

App::Options AutoplayOptions(const std::string& name, int levels) {
  App::Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = levels;
  o.dataDir = TestSupport::ScratchDir(name);
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

/// Runs the program as the options say with its standard output caught.
int RunCaught(const App::Options& o, std::string& out) {
  std::ostringstream caught;
  std::streambuf* old = std::cout.rdbuf(caught.rdbuf());
  const int status = App::Run(o);
  std::cout.rdbuf(old);
  out = caught.str();
  return status;
}

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

TEST(Autopilot, FreshInstallWalksHomeRunWinShopHome) {
  const App::Options o = AutoplayOptions("AutopilotOne", 1);
  std::string out;
  ASSERT_EQ(RunCaught(o, out), 0) << out;
  const std::vector<std::string> levels = Lines(out, "level ");
  ASSERT_EQ(levels.size(), 1u) << out;
  EXPECT_EQ(levels[0].rfind("1: win, ", 0), 0u) << out;
  EXPECT_NE(levels[0].find("bullets "), std::string::npos);
  // Home, Win, Shop and Home again in this order (the settings popup comes in between).
  const std::vector<std::string> screens = Lines(out, "screen: ");
  const std::vector<std::string> wanted = {"Home", "Win", "Shop", "Home"};
  std::size_t next = 0;
  for (const std::string& s : screens) {
    if (next < wanted.size() && s == wanted[next]) ++next;
  }
  EXPECT_EQ(next, wanted.size()) << out;
  EXPECT_NE(std::find(screens.begin(), screens.end(), "Settings"), screens.end()) << out;
  // The level line comes between the run's start and the win screen.
  EXPECT_LT(out.find("level 1: "), out.find("screen: Win")) << out;
}

TEST(Autopilot, ThreeLevelsAdvanceTheSavedLevel) {
  const App::Options o = AutoplayOptions("AutopilotThree", 3);
  std::string out;
  ASSERT_EQ(RunCaught(o, out), 0) << out;
  const std::vector<std::string> levels = Lines(out, "level ");
  ASSERT_EQ(levels.size(), 3u) << out;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(levels[i].rfind(std::to_string(i + 1) + ": win, ", 0), 0u) << out;
  const Engine::PrefsStore store((std::filesystem::path(o.dataDir) / "prefs.db").string());
  bool found = false;
  for (const auto& e : store.Dump()) {
    if (e.key == CONFIG::KEY_CURRENT_LEVEL) {
      found = true;
      EXPECT_EQ(e.value, "4") << out;
    }
  }
  EXPECT_TRUE(found) << "no current level in the saved progress";
}

TEST(Autopilot, SameSeedSameWalk) {
  std::string first;
  std::string second;
  App::Options a = AutoplayOptions("AutopilotSeedA", 2);
  App::Options b = AutoplayOptions("AutopilotSeedB", 2);
  a.seed = b.seed = 7;
  ASSERT_EQ(RunCaught(a, first), 0);
  ASSERT_EQ(RunCaught(b, second), 0);
  EXPECT_EQ(first, second);
}

/// The screen shown right after each "Unlock" ("Video" when the video was chosen).
std::vector<std::string> AfterUnlock(const std::string& out) {
  const std::vector<std::string> screens = Lines(out, "screen: ");
  std::vector<std::string> after;
  for (std::size_t i = 0; i + 1 < screens.size(); ++i) {
    if (screens[i] == "Unlock") after.push_back(screens[i + 1]);
  }
  return after;
}

TEST(Autopilot, SeedsTakeEveryWayOutOfTheUnlockScreen) {
  // Four wins: gun 2 of types 1 and 2 are free (claimed), gun 3 of type 1 needs a video or a
  // decline, which the seed decides.
  std::set<std::string> ways;
  std::map<std::string, std::string> walks;
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    App::Options o = AutoplayOptions(fmt::format("AutopilotUnlock{}", seed), 4);
    o.seed = seed;
    std::string out;
    ASSERT_EQ(RunCaught(o, out), 0) << out;
    ASSERT_EQ(Lines(out, "level ").size(), 4u) << out;
    walks[out] = std::to_string(seed);
    const std::vector<std::string> after = AfterUnlock(out);
    ASSERT_GE(after.size(), 3u) << out;
    // The free guns come first and go without a video.
    EXPECT_NE(after[0], "Video") << out;
    EXPECT_NE(after[1], "Video") << out;
    ways.insert(after[2] == "Video" ? "video" : "decline");
    const Engine::PrefsStore store((std::filesystem::path(o.dataDir) / "prefs.db").string());
    std::map<std::string, std::string> saved;
    for (const auto& e : store.Dump())
      saved[e.key] = e.value;
    const std::string unlocked = std::string(CONFIG::KEY_UNLOCKED_GUN);
    EXPECT_EQ(saved[unlocked + "_1_2"], "1") << "free gun 2 of type 1 not claimed";
    EXPECT_EQ(saved[unlocked + "_2_2"], "1") << "free gun 2 of type 2 not claimed";
    // A declined gun stays locked, a watched one is owned and chosen.
    const std::string wanted = after[2] == "Video" ? "1" : "0";
    EXPECT_EQ(saved.count(unlocked + "_1_3") ? saved[unlocked + "_1_3"] : "0", wanted) << out;
  }
  EXPECT_EQ(ways, (std::set<std::string>{"video", "decline"}));
  EXPECT_GT(walks.size(), 1u) << "every seed walked the same way";
}

TEST(Autopilot, ShopWithNothingToGrowIsLeftByItsBackButton) {
  // Types 1 and 2 (the guns of level 1) already hold their last gun: the shop's progress mode
  // finds nothing to grow and stays open until its back button is tapped.
  App::Options o = AutoplayOptions("AutopilotShopBack", 2);
  {
    Engine::PrefsStore store((std::filesystem::path(o.dataDir) / "prefs.db").string());
    for (int type = 1; type <= 2; ++type) {
      for (int index = 1; index <= 5; ++index) {
        store.SetFloat(fmt::format("{}_{}_{}_PROGRESS", CONFIG::KEY_UNLOCKED_GUN, type, index),
                       1.0f);
        store.SetInt(fmt::format("{}_{}_{}", CONFIG::KEY_UNLOCKED_GUN, type, index), 1);
      }
      store.SetInt(fmt::format("{}_{}", CONFIG::KEY_INDEX_CHOOSED_GUN, type), 5);
    }
  }
  std::string out;
  ASSERT_EQ(RunCaught(o, out), 0) << out;
  EXPECT_EQ(Lines(out, "level ").size(), 2u) << out;
}

// ---- The dodge ----

/// A copy of the shipped content whose level 1 meets a damage board that bullets cannot raise
/// above zero in time (-300), on the row's centre line, and then a fire-rate board that one hit
/// makes worth taking (-3).
std::string DodgeFixture(const std::string& name) {
  const std::filesystem::path dir = TestSupport::ScratchDir(name);
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::copy(TestSupport::SourceDir() + "/assets", assets,
                        std::filesystem::copy_options::recursive);
  std::ofstream(assets / "EnemyLevels" / "1.json", std::ios::trunc) << R"({
  "rows": [
    {"kind": "enemy", "x": 0.0, "health": 20, "money": 5},
    {"kind": "board", "x": 0.1, "type": "Damage", "value": -300},
    {"kind": "board", "x": -0.2, "type": "FireRate", "value": -3}
  ]
})";
  return assets.string();
}

void BoardsBelow(const Engine::Transform& t, std::vector<const GamePlay::BoardModel*>& out) {
  if (const auto* board = t.GetGameObject().GetComponent<GamePlay::BoardModel>())
    out.push_back(board);
  for (const Engine::Transform* child : t.Children())
    BoardsBelow(*child, out);
}

struct DodgeRun {
  bool ended = false;
  /// Board start value -> its value when the gun row took it (absent: never taken).
  std::map<int, int> taken;
  int damage = 0;
  float fireRate = 0.0f;
};

DodgeRun PlayDodgeFixture(const std::string& assets, bool dodge) {
  Engine::WorldOptions wo;
  wo.assetsDir = assets;
  Engine::World world(std::move(wo));
  world.GetPlatform().ForceReachability(true);
  GameScene scene;
  std::string error;
  DodgeRun run;
  if (!GameScene::Build(world, scene, error, false)) {
    ADD_FAILURE() << error;
    return run;
  }
  HandController& hand = *scene.hand;
  CoreUI::UIManager& ui = *scene.ui;
  DataCore::DataBaseManager::Instance()->SetCurrentLevel(1);
  auto stepUntil = [&world](double seconds, auto done) {
    const double end = world.GetTime().unscaledTime + seconds;
    while (!done() && world.GetTime().unscaledTime < end)
      world.Step();
    return done();
  };
  const char* const START = "HomeScreen/StartButton";
  if (!stepUntil(30.0, [&] {
        return !ui.IsLoading() && ui.isUICompleted &&
               CoreUI::ScreenTemplates::ScreenCenterOf(world, START).x >= 0.0f;
      })) {
    ADD_FAILURE() << "no home screen";
    return run;
  }
  const glm::vec2 start = CoreUI::ScreenTemplates::ScreenCenterOf(world, START);
  world.Input().Press(start);
  world.Step();
  world.Input().Release(start);
  App::Autopilot::Steering steering(world);
  steering.SetDodgeBoards(dodge);
  std::map<const GamePlay::BoardModel*, int> live;
  run.ended = stepUntil(120.0, [&] {
    if (ui.resultRequestCount > 0) return true;
    std::vector<const GamePlay::BoardModel*> boards;
    if (scene.map->enemiesTrans) BoardsBelow(*scene.map->enemiesTrans, boards);
    for (const GamePlay::BoardModel* board : boards) {
      if (board->GetGameObject().ActiveInHierarchy()) {
        live[board] = board->myValue;
      } else if (live.count(board)) {
        run.taken[live[board]] = board->currentValue;
        live.erase(board);
      }
    }
    steering.BeforeFrame(hand, *scene.map);
    return false;
  });
  run.damage = hand.GetDamage(0);
  run.fireRate = hand.mulAttackSpeed;
  world.Quit();
  return run;
}

TEST(Autopilot, GunRowKeepsClearOfANegativeBoardOrTakesItShotUp) {
  const std::string assets = DodgeFixture("AutopilotDodge");
  const DodgeRun dodging = PlayDodgeFixture(assets, true);
  ASSERT_TRUE(dodging.ended);
  EXPECT_EQ(dodging.taken.count(-300), 0u) << "the -300 board was taken";
  EXPECT_GE(dodging.damage, HandController::bulletDmgDefault[0]);
  if (dodging.taken.count(-3)) {
    EXPECT_GE(dodging.taken.at(-3), 0);
  }
  EXPECT_GE(dodging.fireRate, 1.0f);

  // The fixture has teeth: a row held at the centre takes the -300 board.
  const DodgeRun centred = PlayDodgeFixture(assets, false);
  ASSERT_TRUE(centred.ended);
  ASSERT_EQ(centred.taken.count(-300), 1u);
  EXPECT_LT(centred.taken.at(-300), 0);
  EXPECT_EQ(centred.damage, HandController::MIN_BULLET_DAMAGE);
}

// ---- What the gun row aims at ----

/// A hand past the reload zone with one gun on its body, and an empty enemies' parent; the
/// hand, the map and the row are parts only (on a hidden holder, they never run), so that the
/// steering alone decides where the pointer goes.
struct AimFixture {
  TestSupport::HeadlessWorld w;
  HandController* hand = nullptr;
  GamePlay::MapController* map = nullptr;
  Engine::Transform* enemies = nullptr;

  AimFixture() {
    Engine::GameObject& parts = w->CreateGameObject("Parts");
    parts.SetActive(false);
    hand = &w->CreateGameObject("Hand", &parts.GetTransform()).AddComponent<HandController>();
    map =
        &w->CreateGameObject("Map", &parts.GetTransform()).AddComponent<GamePlay::MapController>();
    auto& row = w->CreateGameObject("Row", &parts.GetTransform())
                    .AddComponent<GamePlay::GunsMoverController>();
    Engine::GameObject& body = w->CreateGameObject("Body");
    Engine::GameObject& gun = w->CreateGameObject("Gun1", &body.GetTransform());
    Engine::GameObject& collider = w->CreateGameObject("Collider1", &gun.GetTransform());
    collider.SetTag("Gun");
    collider.AddComponent<Engine::BoxCollider>().SetSize(glm::vec3(0.2f));
    row.guns[0] = gun.GetTransform();
    hand->guns = row;
    hand->colider = body.GetTransform();
    hand->game_run = true;
    auto& reloadSign = w->CreateGameObject("ReloadSign").AddComponent<Engine::BoxCollider>();
    reloadSign.GetTransform().SetLocalPosition(glm::vec3(0.0f, 0.0f, -50.0f));
    reloadSign.SetEnabled(false);  // passed
    map->reloadSignCol = reloadSign;
    enemies = &w->CreateGameObject("Enemies").GetTransform();
    map->enemiesTrans = *enemies;
  }

  /// A level's enemy block with a board worth something at each of `xs`, 3 apart from z = 5.
  Engine::GameObject& PlaceBlock(std::initializer_list<float> xs) {
    Engine::GameObject& copy = w->CreateGameObject("EnemyLevel", enemies);
    float z = 5.0f;
    for (const float x : xs) {
      Engine::GameObject& row = w->CreateGameObject("Row", &copy.GetTransform());
      Engine::GameObject& go = w->CreateGameObject("Board", &row.GetTransform());
      go.GetTransform().SetLocalPosition(glm::vec3(x, 0.0f, z));
      go.AddComponent<Engine::BoxCollider>().SetSize(glm::vec3(0.4f));
      go.AddComponent<GamePlay::BoardModel>().currentValue = 3;
      z += 3.0f;
    }
    return copy;
  }

  /// Pointer pixels the steering moved sideways in one frame (0: it keeps still).
  float SteerOnce(App::Autopilot::Steering& steering) {
    const float before = w->Input().Position().x;
    steering.BeforeFrame(*hand, *map);
    w.RunFrames(1);
    return w->Input().Position().x - before;
  }
};

TEST(Autopilot, GunRowAimsAtWhatTheTrackHoldsNow) {
  AimFixture f;
  App::Autopilot::Steering steering(*f.w);
  f.w.RunFrames(1);
  f.SteerOnce(steering);  // puts the pointer down

  // A block without targets: the row keeps to the centre, where the body already is.
  Engine::GameObject* block = &f.PlaceBlock({});
  EXPECT_EQ(f.SteerOnce(steering), 0.0f);

  // The level's block is replaced by one with boards: the nearest one, on the right, is aimed
  // at, although nothing of the block listed before is gone yet.
  f.w->Destroy(*block);
  block = &f.PlaceBlock({0.6f, -0.6f});
  EXPECT_GT(f.SteerOnce(steering), 0.0f);
  EXPECT_GT(f.SteerOnce(steering), 0.0f);  // the old block is freed by now
  // Frames of the same block read the kept lists; the block is not listed again.
  const int listings = steering.TargetListings();
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_GT(f.SteerOnce(steering), 0.0f);
  EXPECT_EQ(steering.TargetListings(), listings);

  // The right board is destroyed: the row heads for the other one.
  Engine::GameObject& right = block->GetTransform().GetChild(0).GetChild(0).GetGameObject();
  f.w->Destroy(right);
  f.w.RunFrames(1);
  EXPECT_LT(f.SteerOnce(steering), 0.0f);

  // Its board component alone is destroyed: the object is left, but nothing to aim at.
  Engine::GameObject& left = block->GetTransform().GetChild(1).GetChild(0).GetGameObject();
  f.w->Destroy(*left.GetComponent<GamePlay::BoardModel>());
  EXPECT_EQ(f.SteerOnce(steering), 0.0f);
  EXPECT_EQ(steering.GunListings(), 1);
}

}  // namespace
