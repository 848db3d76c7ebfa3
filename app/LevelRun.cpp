#include "app/LevelRun.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gl/CodeSprites.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/track/BlockModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "game/track/EnemyController.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"

namespace App {
namespace {

/// Game seconds a run may take before it counts as stuck.
constexpr double RUN_TIMEOUT = 180.0;
/// Game seconds the loading screen and the home screen may take to settle.
constexpr double SETUP_TIMEOUT = 30.0;
/// Steering moves the body at most this world x per frame.
constexpr float MAX_STEER_STEP = 0.04f;
/// A chosen line is kept until the body is this far past it: a taken board goes back to its
/// pool at once, and heading for its neighbour then would take both boards of the pair.
constexpr float BEHIND_MARGIN = 0.2f;
/// Pickups within this z of the nearest one are on its line.
constexpr float SAME_LINE_Z = 0.3f;
/// The pointer is lifted and put down again at the centre before it leaves this margin.
constexpr float POINTER_MARGIN = 40.0f;

/// The world x the body should head for: the better pickup of the nearest line not yet reached
/// (a loose group by its bullet count, a sign board by its "+N"), else the centre.
/// `lineZ` gets the z of that line (unchanged for the centre).
float SteerTarget(const GamePlay::MapController& map, const glm::vec3& body, float& lineZ) {
  struct Pick {
    float z = std::numeric_limits<float>::max();
    float x = 0.0f;
    int value = -1;
  };
  // Two passes: the nearest line's z first, then its best pickup.
  Pick nearest;
  auto consider = [&body, &nearest](const Engine::Transform& t, int value, bool pickLine) {
    const glm::vec3 at = t.Position();
    if (at.z < body.z) return;
    if (!pickLine) {
      nearest.z = std::min(nearest.z, at.z);
      return;
    }
    if (std::abs(at.z - nearest.z) > SAME_LINE_Z || value <= nearest.value) return;
    nearest.value = value;
    nearest.x = at.x;
  };
  for (const bool pickLine : {false, true}) {
    if (map.freeBullets) {
      for (const Engine::Transform* t : map.freeBullets->Children()) {
        const auto* group = t->GetGameObject().GetComponent<GamePlay::FreeBulletsController>();
        if (!group || group->isCompleted || !t->GetGameObject().ActiveInHierarchy()) continue;
        consider(*t, static_cast<int>(group->bullets.size()), pickLine);
      }
    }
    if (map.bulletBoards) {
      for (const Engine::Transform* t : map.bulletBoards->Children()) {
        const auto* board = t->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>();
        if (!board || !t->GetGameObject().ActiveInHierarchy()) continue;
        consider(*t, board->bullet, pickLine);
      }
    }
  }
  if (nearest.value < 0) return 0.0f;
  lineZ = nearest.z;
  return nearest.x;
}

/// Drives the primary pointer so the hand's body moves towards the steering target: a press,
/// then horizontal drags; lifted and put down again before it leaves the screen.
class Steering {
 public:
  explicit Steering(Engine::World& world) : world_(world) {}

  /// Called before each frame of the run.
  void BeforeFrame(const HandController& hand, const GamePlay::MapController& map) {
    Engine::InputState& input = world_.Input();
    const glm::vec2 screen = input.ScreenSize();
    if (!hand.game_run || !hand.colider) {
      // Past the reload zone (or stopped): the body stays where it was steered, at the centre.
      Lift();
      return;
    }
    if (hand.isBlockControl) return;  // punched back: the pointer keeps still until it ends
    if (!held_) {
      pointer_ = {screen.x * 0.5f, screen.y * 0.75f};
      input.Press(pointer_);
      held_ = true;
      return;
    }
    const float frameTime = world_.GetTime().smoothDeltaTime;
    if (frameTime <= 0.0f || hand.horizontal_speed <= 0.0f) return;
    const glm::vec3 body = hand.colider->Position();
    if (body.z > holdUntilZ_) {
      float lineZ = std::numeric_limits<float>::lowest();
      holdX_ = std::clamp(SteerTarget(map, body, lineZ), -HandController::STEER_LIMIT_X,
                          HandController::STEER_LIMIT_X);
      holdUntilZ_ = lineZ + BEHIND_MARGIN;
    }
    const float target = holdX_;
    const float step = std::clamp(target - body.x, -MAX_STEER_STEP, MAX_STEER_STEP);
    if (std::abs(step) < 1e-4f) return;
    const float x = pointer_.x + step / (frameTime * hand.horizontal_speed);
    if (x < POINTER_MARGIN || x > screen.x - POINTER_MARGIN) {
      Lift();
      return;
    }
    pointer_.x = x;
    input.Move(pointer_);
  }

 private:
  void Lift() {
    if (!held_) return;
    world_.Input().Release(pointer_);
    held_ = false;
  }

  Engine::World& world_;
  glm::vec2 pointer_{0.0f};
  bool held_ = false;
  /// The chosen x, kept while the body is short of `holdUntilZ_`.
  float holdX_ = 0.0f;
  float holdUntilZ_ = std::numeric_limits<float>::lowest();
};

/// Components of type T on `t` and below it.
template <typename T, typename F>
void ForEachBelow(const Engine::Transform& t, F&& visit) {
  if (const T* c = t.GetGameObject().GetComponent<T>()) visit(*c);
  for (const Engine::Transform* child : t.Children())
    ForEachBelow<T>(*child, visit);
}

int BrokenBlocks(const GamePlay::MapController& map) {
  int broken = 0;
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines) {
    if (!line) continue;
    // A block touched by a gun stops the run standing: only a worn-down one is broken.
    ForEachBelow<GamePlay::BlockModel>(*line, [&broken](const GamePlay::BlockModel& block) {
      if (block.myHeal > 0 && block._heal <= 0) ++broken;
    });
  }
  return broken;
}

int KilledEnemies(const GamePlay::MapController& map) {
  int killed = 0;
  if (!map.enemiesTrans) return 0;
  ForEachBelow<GamePlay::EnemyController>(*map.enemiesTrans,
                                          [&killed](const GamePlay::EnemyController& enemy) {
                                            if (enemy.myHeal > 0 && enemy._heal <= 0) ++killed;
                                          });
  return killed;
}

/// Steps until `done` holds; false after `seconds` of game time.
template <typename F>
bool StepUntil(Engine::World& world, double seconds, F done) {
  const double end = world.GetTime().unscaledTime + seconds;
  while (!done()) {
    if (world.GetTime().unscaledTime >= end || world.QuitRequested()) return false;
    world.Step();
  }
  return true;
}

int Fail(const std::string& reason) {
  std::cerr << "talvrix: --play-level: " << reason << "\n";
  return 1;
}

}  // namespace

int RunLevel(const Options& o, int level, std::ostream& out) {
  if (level < 1) return Fail(fmt::format("level {} is not a level number", level));
  Engine::WorldOptions wo;
  wo.prefsPath = (std::filesystem::path(o.dataDir) / "prefs.db").string();
  wo.seed = o.seed;
  wo.assetsDir = o.assetsDir;
  Engine::World world(std::move(wo));
  Engine::CodeSprites::Register(world.Resources());
  ApplyServiceOptions(o, world);
  // Without a connection the no-connection popup stops game time and the run never ends.
  world.GetPlatform().ForceReachability(true);

  GameScene scene;
  std::string error;
  if (!GameScene::Build(world, scene, error, o.fps)) return Fail(error);
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  if (!scene.hand || !scene.map || !scene.ui || !data) return Fail("the scene is incomplete");
  HandController& hand = *scene.hand;
  GamePlay::MapController& map = *scene.map;
  CoreUI::UIManager& ui = *scene.ui;
  // Before the first frame: the hand builds the current level's track when it starts.
  data->SetCurrentLevel(level);

  const char* const START = "HomeScreen/StartButton";
  const bool ready = StepUntil(world, SETUP_TIMEOUT, [&] {
    return !ui.IsLoading() && ui.isUICompleted &&
           CoreUI::ScreenTemplates::ScreenCenterOf(world, START).x >= 0.0f;
  });
  if (!ready) {
    return Fail(world.QuitRequested() ? "the game asked to quit while loading"
                                      : "the home screen did not show");
  }
  const int moneyBefore = data->GetMoney();
  const glm::vec2 start = CoreUI::ScreenTemplates::ScreenCenterOf(world, START);
  world.Input().Press(start);
  world.Step();
  world.Input().Release(start);
  world.Step();
  if (!hand.game_run) return Fail("tapping the start button did not start the run");

  const double startedAt = world.GetTime().unscaledTime;
  Steering steering(world);
  const bool ended = StepUntil(world, RUN_TIMEOUT, [&] {
    if (ui.resultRequestCount > 0) return true;
    steering.BeforeFrame(hand, map);
    return false;
  });
  const double seconds = world.GetTime().unscaledTime - startedAt;
  if (!ended) {
    world.Quit();
    return Fail(fmt::format("level {} had no result after {:.1f} s", level, seconds));
  }

  const bool reloaded = map.reloadSignCol && !map.reloadSignCol->IsEnabled();
  const int gunsLoaded = reloaded ? std::max(0, hand.gunIndex + 1) : 0;
  const bool win = ui.lastResultScreen == CoreUI::UIManager::ResultScreen::Win;
  const int money = data->GetMoney() - moneyBefore;
  out << fmt::format(
      "level {}: {}, {:.1f} s, bullets {}/{}, guns loaded {}, enemies killed {}, blocks broken {}, "
      "money {:+d}\n",
      level, win ? "win" : "lose", seconds, hand.totalBullets, hand.MAX_BULLLETS, gunsLoaded,
      KilledEnemies(map), BrokenBlocks(map), money);
  world.Quit();
  return 0;
}

}  // namespace App
