#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "app/ScreenshotMoments.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/services/RewardedVideoScreen.h"
#include "game/track/BlockModel.h"
#include "game/track/BoardModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyController.h"
#include "game/track/EnemyMoneyModel.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/MapController.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/UnlockScreen.h"
#include "game/ui/WinScreen.h"
#include "sdk/AdMediation.h"

namespace App {
namespace {

/// Steering moves the body at most this world x per frame.
constexpr float MAX_STEER_STEP = 0.04f;
/// A chosen line is kept until the body is this far past it: a taken board goes back to its
/// pool at once, and heading for its neighbour then would take both boards of the pair.
constexpr float BEHIND_MARGIN = 0.2f;
/// Pickups within this z of the nearest one are on its line.
constexpr float SAME_LINE_Z = 0.3f;
/// The pointer is lifted and put down again at the centre before it leaves this margin.
constexpr float POINTER_MARGIN = 40.0f;
/// Seconds into a run for the "collecting" picture.
constexpr double COLLECTING_AT = 2.0;
/// Seconds the loading stop lasts before its picture.
constexpr double LOADING_PICTURE_AFTER = 1.0;
/// Seconds of firing after loading before the "shooting" picture.
constexpr double SHOOTING_PICTURE_AFTER = 0.5;
/// Seconds of firing after loading within which the first targets are hit (and heard).
constexpr double SHOOTING_HEARD_WITHIN = 2.0;
/// Seconds a screen settles (coins, wheels) before its picture.
constexpr double SCREEN_SETTLE = 1.0;
/// Seconds of a rewarded video still to run when its picture is taken.
constexpr double VIDEO_PICTURE_LEFT = 1.5;
/// A tap that changed nothing is repeated after this many seconds.
constexpr double TAP_RETRY = 2.0;
/// In a taking-moments session this level of the session (1-based) is lost on purpose.
constexpr int LOSE_ON_PURPOSE_LEVEL = 2;

/// Names printed for the screens and popups, in the order of their bits in `shown_`.
constexpr std::array<const char*, 8> SCREEN_NAMES = {"Home", "Settings", "Win",  "Lose",
                                                     "Shop", "Unlock",   "Rate", "Video"};

/// Logs where a moment stands in the audio output (its frame count), so that a recording of the
/// output can be cut at the moment.
void LogAudioFrame(Engine::World& world, const char* moment, const char* what) {
  Engine::Log::Info("autopilot: {} {} at audio frame {}", moment, what,
                    world.Audio().MixedFrames());
}

struct Pickup {
  float z = 0.0f;
  float x = 0.0f;
  int value = 0;
};

/// Loose-bullet groups and sign boards ahead of the body (not behind it).
std::vector<Pickup> PickupsAhead(const GamePlay::MapController& map, const glm::vec3& body) {
  std::vector<Pickup> out;
  auto add = [&body, &out](const Engine::Transform& t, int value) {
    const glm::vec3 at = t.Position();
    if (at.z >= body.z) out.push_back({at.z, at.x, value});
  };
  if (map.freeBullets) {
    for (const Engine::Transform* t : map.freeBullets->Children()) {
      const auto* group = t->GetGameObject().GetComponent<GamePlay::FreeBulletsController>();
      if (!group || group->isCompleted || !t->GetGameObject().ActiveInHierarchy()) continue;
      add(*t, static_cast<int>(group->bullets.size()));
    }
  }
  if (map.bulletBoards) {
    for (const Engine::Transform* t : map.bulletBoards->Children()) {
      const auto* board = t->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>();
      if (!board || !t->GetGameObject().ActiveInHierarchy()) continue;
      add(*t, board->bullet);
    }
  }
  return out;
}

/// The world x the body should head for on the nearest line not yet reached: its better pickup
/// (a loose group by its bullet count, a sign board by its "+N"), or with `avoid` the x farthest
/// from all of its pickups; the centre when nothing is ahead. `lineZ` gets the z of that line
/// (unchanged for the centre).
float SteerTarget(const GamePlay::MapController& map, const glm::vec3& body, bool avoid,
                  float& lineZ) {
  const std::vector<Pickup> ahead = PickupsAhead(map, body);
  if (ahead.empty()) return 0.0f;
  float nearest = std::numeric_limits<float>::max();
  for (const Pickup& p : ahead)
    nearest = std::min(nearest, p.z);
  lineZ = nearest;
  if (!avoid) {
    int best = -1;
    float x = 0.0f;
    for (const Pickup& p : ahead) {
      if (std::abs(p.z - nearest) > SAME_LINE_Z || p.value <= best) continue;
      best = p.value;
      x = p.x;
    }
    return x;
  }
  float bestX = 0.0f;
  float bestGap = -1.0f;
  constexpr int SAMPLES = 27;
  for (int i = 0; i < SAMPLES; ++i) {
    const float x = -HandController::STEER_LIMIT_X +
                    2.0f * HandController::STEER_LIMIT_X * static_cast<float>(i) / (SAMPLES - 1);
    float gap = std::numeric_limits<float>::max();
    for (const Pickup& p : ahead) {
      if (std::abs(p.z - nearest) <= SAME_LINE_Z) gap = std::min(gap, std::abs(p.x - x));
    }
    if (gap > bestGap) {
      bestGap = gap;
      bestX = x;
    }
  }
  return bestX;
}

/// Components of type T on `t` and below it.
template <typename T, typename F>
void ForEachBelow(const Engine::Transform& t, F&& visit) {
  if (T* c = t.GetGameObject().GetComponent<T>()) visit(*c);
  for (const Engine::Transform* child : t.Children())
    ForEachBelow<T>(*child, visit);
}

/// The gun row keeps this much x between its guns and a negative board it dodges.
constexpr float DODGE_MARGIN = 0.08f;

/// The world extent of the loaded gun row's "Gun" colliders, x relative to the body.
struct GunRow {
  bool any = false;
  float minX = 0.0f;
  float maxX = 0.0f;
  float frontZ = 0.0f;
  float backZ = 0.0f;
};

/// The row's extent from the "Gun" colliders in `candidates` that are now below `body`, active
/// and enabled.
GunRow ReadGunRow(const std::vector<Engine::Ref<Engine::BoxCollider>>& candidates,
                  const Engine::Transform& body, float bodyX) {
  GunRow row;
  for (const Engine::Ref<Engine::BoxCollider>& ref : candidates) {
    const Engine::BoxCollider* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || !c->GetGameObject().CompareTag("Gun") ||
        !c->GetTransform().IsChildOf(body))
      continue;
    const Engine::Aabb b = c->WorldBounds();
    if (!row.any) {
      row = {true, b.min.x - bodyX, b.max.x - bodyX, b.max.z, b.min.z};
      continue;
    }
    row.minX = std::min(row.minX, b.min.x - bodyX);
    row.maxX = std::max(row.maxX, b.max.x - bodyX);
    row.frontZ = std::max(row.frontZ, b.max.z);
    row.backZ = std::min(row.backZ, b.min.z);
  }
  return row;
}

/// What the gun row meets next past the reload zone: an upgrade board, a living enemy (to shoot)
/// or a money drop (to drive into), with its world bounds.
struct RowTarget {
  const GamePlay::BoardModel* board = nullptr;
  bool any = false;
  Engine::Aabb bounds;
};

/// The collider of `object` as GetComponent finds it (its first one not destroyed), kept in
/// `kept` so that the next frame asks the object again only when the kept one is gone or is
/// another object's.
const Engine::BoxCollider* ColliderOf(const Engine::GameObject& object,
                                      Engine::Ref<Engine::BoxCollider>& kept) {
  const Engine::BoxCollider* c = kept.Get();
  if (c && !c->IsDestroyed() && &c->GetGameObject() == &object) return c;
  Engine::BoxCollider* found = object.GetComponent<Engine::BoxCollider>();
  kept = found;
  return found;
}

/// Keeps the nearer of `target` and the collider of `object` when it is not yet passed.
void ConsiderTarget(RowTarget& target, const Engine::GameObject* object,
                    Engine::Ref<Engine::BoxCollider>& collider, const GunRow& row,
                    const GamePlay::BoardModel* board) {
  if (!object || !object->ActiveInHierarchy()) return;
  const Engine::BoxCollider* c = ColliderOf(*object, collider);
  if (!c || !c->IsActiveAndEnabled()) return;
  const Engine::Aabb b = c->WorldBounds();
  if (b.max.z < row.backZ) return;  // passed
  if (target.any && b.min.z >= target.bounds.min.z) return;
  target = {board, true, b};
}

/// The body x within the steering limits nearest to `fromX` at which the row stays clear of
/// [minX, maxX]; the farther side when neither side is wide enough.
float ClearOf(const GunRow& row, float minX, float maxX, float fromX) {
  const float limit = HandController::STEER_LIMIT_X;
  const float left = minX - DODGE_MARGIN - row.maxX;   // body x at most this
  const float right = maxX + DODGE_MARGIN - row.minX;  // body x at least this
  const bool leftFits = left >= -limit;
  const bool rightFits = right <= limit;
  if (fromX <= left || fromX >= right) return fromX;  // already clear
  if (leftFits && rightFits) return fromX - left < right - fromX ? left : right;
  if (leftFits) return left;
  if (rightFits) return right;
  return (minX + maxX) * 0.5f > 0.0f ? -limit : limit;
}

bool Shown(const Engine::Component* c) {
  return c && c->GetGameObject().ActiveInHierarchy();
}

glm::vec2 CenterOf(const Engine::GameObject& object) {
  auto* rect = dynamic_cast<const Engine::RectTransform*>(&object.GetTransform());
  if (!rect) return {-1.0f, -1.0f};
  rect->SyncLayoutChain();
  return rect->LocalToScreen(rect->Rect().Center());
}

}  // namespace

// ---- Steering ----

void Autopilot::Steering::BeforeFrame(const HandController& hand,
                                      const GamePlay::MapController& map, bool avoid) {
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
  const bool reloaded = map.reloadSignCol && !map.reloadSignCol->IsEnabled();
  if (reloaded) {
    holdX_ = dodgeBoards_ ? ShootingTarget(hand, map, body.x) : 0.0f;
  } else if (policy_ == Policy::Naive) {
    holdX_ = 0.0f;
  } else if (body.z > holdUntilZ_) {
    float lineZ = std::numeric_limits<float>::lowest();
    holdX_ = std::clamp(SteerTarget(map, body, avoid, lineZ), -HandController::STEER_LIMIT_X,
                        HandController::STEER_LIMIT_X);
    holdUntilZ_ = lineZ + BEHIND_MARGIN;
  }
  const float step = std::clamp(holdX_ - body.x, -MAX_STEER_STEP, MAX_STEER_STEP);
  if (std::abs(step) < 1e-4f) return;
  const float x = pointer_.x + step / (frameTime * hand.horizontal_speed);
  if (x < POINTER_MARGIN || x > screen.x - POINTER_MARGIN) {
    Lift();
    return;
  }
  pointer_.x = x;
  input.Move(pointer_);
}

const std::vector<Engine::Ref<Engine::BoxCollider>>& Autopilot::Steering::GunColliders(
    const HandController& hand) {
  // The guns carry the row's only "Gun" colliders; they move between the track and the body
  // but are never replaced, so a listing holds for the whole run.
  const GamePlay::GunsMoverController* guns = hand.guns.Get();
  bool same = gunsKept_ && gunsListedFrom_.Get() == guns;
  if (same && guns) {
    for (std::size_t i = 0; i < guns->guns.size(); ++i)
      same = same && gunsListed_[i].Get() == guns->guns[i].Get();
  }
  for (const Engine::Ref<Engine::BoxCollider>& ref : gunColliders_) {
    const Engine::BoxCollider* c = ref.Get();
    same = same && c && !c->IsDestroyed();
  }
  if (same) return gunColliders_;
  gunsListedFrom_ = guns;
  gunsListed_.clear();
  gunColliders_.clear();
  if (guns) {
    for (const Engine::Ref<Engine::Transform>& gun : guns->guns) {
      gunsListed_.emplace_back(gun.Get());
      if (!gun) continue;
      ForEachBelow<Engine::BoxCollider>(*gun, [this](Engine::BoxCollider& c) {
        if (c.GetGameObject().CompareTag("Gun")) gunColliders_.emplace_back(c);
      });
    }
  }
  gunsKept_ = true;
  ++gunListings_;
  return gunColliders_;
}

bool Autopilot::Steering::SameEnemyBlock(const GamePlay::MapController& map) const {
  const Engine::Transform* parent = map.enemiesTrans.Get();
  if (!targetsKept_ || enemiesListedFrom_.Get() != parent) return false;
  if (!parent) return true;
  const std::vector<Engine::Transform*>& children = parent->Children();
  if (children.size() != enemyPieces_.size()) return false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A piece freed since reads as null, so a new one at its address differs.
    if (enemyPieces_[i].Get() != children[i]) return false;
  }
  return true;
}

void Autopilot::Steering::KeepTargets(const GamePlay::MapController& map) {
  // A level's enemy block keeps its pieces until the track is cleared; the listing is made
  // again when the block is replaced, or when one of its boards or enemies is gone.
  bool same = SameEnemyBlock(map);
  for (const KeptBoard& kept : boards_) {
    const GamePlay::BoardModel* board = kept.board.Get();
    same = same && board && !board->IsDestroyed();
  }
  for (const KeptEnemy& kept : enemies_) {
    const GamePlay::EnemyController* enemy = kept.enemy.Get();
    same = same && enemy && !enemy->IsDestroyed();
  }
  if (same) return;
  const Engine::Transform* parent = map.enemiesTrans.Get();
  enemiesListedFrom_ = parent;
  enemyPieces_.clear();
  boards_.clear();
  enemies_.clear();
  if (parent) {
    for (const Engine::Transform* child : parent->Children())
      enemyPieces_.emplace_back(child);
    ForEachBelow<GamePlay::BoardModel>(*parent, [this](GamePlay::BoardModel& board) {
      boards_.push_back({board, nullptr});
    });
    ForEachBelow<GamePlay::EnemyController>(*parent, [this](GamePlay::EnemyController& enemy) {
      enemies_.push_back({enemy, nullptr, nullptr});
    });
  }
  targetsKept_ = true;
  ++targetListings_;
}

float Autopilot::Steering::ShootingTarget(const HandController& hand,
                                          const GamePlay::MapController& map, float bodyX) {
  if (!hand.colider) return 0.0f;
  const GunRow row = ReadGunRow(GunColliders(hand), *hand.colider, bodyX);
  if (!row.any) return 0.0f;
  KeepTargets(map);
  // Boards first, then enemies, each in the order of the block: the first of equally near
  // targets is kept.
  RowTarget target;
  for (KeptBoard& kept : boards_) {
    const GamePlay::BoardModel* board = kept.board.Get();
    ConsiderTarget(target, &board->GetGameObject(), kept.collider, row, board);
  }
  for (KeptEnemy& kept : enemies_) {
    const GamePlay::EnemyController& enemy = *kept.enemy;
    if (enemy._heal > 0 && enemy.body) {
      ConsiderTarget(target, &enemy.body->GetGameObject(), kept.bodyCollider, row, nullptr);
    } else if (enemy.money) {
      ConsiderTarget(target, &enemy.money->GetGameObject(), kept.moneyCollider, row, nullptr);
    }
  }
  if (!target.any) return 0.0f;
  // Aiming at a thing shoots it (an enemy, or a negative board up) and then drives into it
  // (a money drop, a board worth something).
  const Engine::Aabb& board = target.bounds;
  const float aim = std::clamp((board.min.x + board.max.x) * 0.5f - (row.minX + row.maxX) * 0.5f,
                               -HandController::STEER_LIMIT_X, HandController::STEER_LIMIT_X);
  if (!target.board || target.board->currentValue >= 0) return aim;
  if (board.min.z - row.frontZ > DODGE_DISTANCE) return aim;
  return ClearOf(row, board.min.x, board.max.x, bodyX);
}

void Autopilot::Steering::Lift() {
  if (!held_) return;
  world_.Input().Release(pointer_);
  held_ = false;
}

// ---- Counters ----

int Autopilot::BrokenBlocks(const GamePlay::MapController& map) {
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

int Autopilot::KilledEnemies(const GamePlay::MapController& map) {
  int killed = 0;
  if (!map.enemiesTrans) return 0;
  ForEachBelow<GamePlay::EnemyController>(*map.enemiesTrans,
                                          [&killed](const GamePlay::EnemyController& enemy) {
                                            if (enemy.myHeal > 0 && enemy._heal <= 0) ++killed;
                                          });
  return killed;
}

Autopilot::RunCounters Autopilot::ReadCounters(const HandController& hand,
                                               const GamePlay::MapController& map) {
  RunCounters c = HandCounters(hand, map);
  c.enemiesKilled = KilledEnemies(map);
  c.blocksBroken = BrokenBlocks(map);
  return c;
}

Autopilot::RunCounters Autopilot::HandCounters(const HandController& hand,
                                               const GamePlay::MapController& map) {
  RunCounters c;
  c.bullets = hand.totalBullets;
  c.maxBullets = hand.MAX_BULLLETS;
  const bool reloaded = map.reloadSignCol && !map.reloadSignCol->IsEnabled();
  c.gunsLoaded = reloaded ? std::max(0, hand.gunIndex + 1) : 0;
  return c;
}

std::string Autopilot::LevelLine(int level, bool win, double seconds, const RunCounters& c,
                                 int money) {
  return fmt::format(
      "level {}: {}, {:.1f} s, bullets {}/{}, guns loaded {}, enemies killed {}, blocks broken {}, "
      "money {:+d}\n",
      level, win ? "win" : "lose", seconds, c.bullets, c.maxBullets, c.gunsLoaded, c.enemiesKilled,
      c.blocksBroken, money);
}

// ---- The walk ----

void Autopilot::Configure(const Config& config, HandController& hand, GamePlay::MapController& map,
                          CoreUI::UIManager& ui) {
  config_ = config;
  hand_ = &hand;
  map_ = &map;
  ui_ = &ui;
  phase_ = Phase::WaitHome;
  phaseStart_ = Now();
}

double Autopilot::Now() const {
  return GameWorld().GetTime().unscaledTime;
}

void Autopilot::Enter(Phase phase) {
  phase_ = phase;
  phaseStart_ = Now();
  lastTap_ = -1.0e9;
}

void Autopilot::Fail(const std::string& reason) {
  Engine::Log::Error("autopilot: {}", reason);
  failed_ = true;
  if (config_.failed) *config_.failed = true;
  if (steering_) steering_->Lift();
  Enter(Phase::Done);
  GameWorld().RequestQuit();
}

void Autopilot::Take(Moment moment, const char* name) {
  if (!config_.moments || Taken(moment)) return;
  taken_ |= moment;
  LogAudioFrame(GameWorld(), name, "taken");
  RequestScreenshot(name);
}

void Autopilot::Tap(glm::vec2 at) {
  GameWorld().Input().Press(at);
  tapAt_ = at;
  releasePending_ = true;
  lastTap_ = Now();
}

bool Autopilot::Ready(const Engine::Button* button) {
  if (!button || !button->GetGameObject().ActiveInHierarchy() ||
      !button->IsInteractableInHierarchy())
    return false;
  return button->GetTransform().LocalScale().x >= 0.999f;
}

bool Autopilot::TapWhenReady(const Engine::Button* button) {
  if (!Ready(button) || Now() - lastTap_ < TAP_RETRY) return false;
  const glm::vec2 at = CenterOf(button->GetGameObject());
  if (at.x < 0.0f) return false;
  Tap(at);
  return true;
}

Engine::Button* Autopilot::Named(const char* name) const {
  Engine::GameObject* object = GameWorld().Find(name);
  return object ? object->GetComponent<Engine::Button>() : nullptr;
}

QuorvaneSDK::RewardedVideoScreen* Autopilot::Video() const {
  // The game makes one video screen; it is looked up again only when it is not usable (gone,
  // inactive or disabled), as the search would skip it then.
  QuorvaneSDK::RewardedVideoScreen* known = video_.Get();
  if (known && !known->IsDestroyed() && known->IsEnabled() &&
      known->GetGameObject().ActiveInHierarchy() && !known->GetGameObject().IsDestroyed()) {
    return known;
  }
  QuorvaneSDK::RewardedVideoScreen* found =
      GameWorld().FindObjectOfType<QuorvaneSDK::RewardedVideoScreen>();
  video_ = found;
  return found;
}

bool Autopilot::HomeShown() const {
  const CoreUI::UIManager* ui = ui_.Get();
  if (!ui || ui->IsLoading() || !ui->isUICompleted) return false;
  const CoreUI::HomeScreen* home = ui->homeScr.Get();
  return Shown(home) && home->buttonsGO && home->buttonsGO->ActiveInHierarchy();
}

bool Autopilot::PopupShown(const Engine::GameObject* content) const {
  return content && content->ActiveInHierarchy() &&
         content->GetTransform().LocalScale().x >= 0.999f;
}

void Autopilot::ReportScreens() {
  const CoreUI::UIManager* ui = ui_.Get();
  if (!ui) return;
  const QuorvaneSDK::RewardedVideoScreen* video = Video();
  const std::array<bool, SCREEN_NAMES.size()> open = {
      HomeShown(),
      Shown(ui->settingsPop.Get()),
      Shown(ui->winScr.Get()),
      Shown(ui->loseScr.Get()),
      Shown(ui->shopScr.Get()),
      Shown(ui->unlockScr.Get()),
      Shown(ui->rateView.Get()),
      video && video->content && video->content->ActiveInHierarchy()};
  for (std::size_t i = 0; i < open.size(); ++i) {
    const std::uint32_t bit = 1u << i;
    if (open[i] && !(shown_ & bit) && config_.out)
      *config_.out << "screen: " << SCREEN_NAMES[i] << "\n";
    shown_ = open[i] ? (shown_ | bit) : (shown_ & ~bit);
  }
}

void Autopilot::LateUpdate() {
  if (phase_ != Phase::Run) return;
  const HandController* hand = hand_.Get();
  const GamePlay::MapController* map = map_.Get();
  const CoreUI::UIManager* ui = ui_.Get();
  // The result screens clear the track: the counters are kept while the run is on.
  if (!hand || !map || !ui || ui->resultRequestCount != resultsBefore_) return;
  // The same counts as ReadCounters, kept from the track's listing instead of a walk of it.
  tally_.Update(*map);
  RunCounters now = HandCounters(*hand, *map);
  now.enemiesKilled = tally_.EnemiesKilled();
  now.blocksBroken = tally_.BlocksBroken();
  counters_.bullets = now.bullets;
  counters_.maxBullets = now.maxBullets;
  if (now.gunsLoaded > 0) counters_.gunsLoaded = now.gunsLoaded;
  counters_.enemiesKilled = std::max(counters_.enemiesKilled, now.enemiesKilled);
  counters_.blocksBroken = std::max(counters_.blocksBroken, now.blocksBroken);
}

void Autopilot::Update() {
  FinishTap();
  ReportScreens();
  HandController* hand = hand_.Get();
  GamePlay::MapController* map = map_.Get();
  CoreUI::UIManager* ui = ui_.Get();
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  if (phase_ == Phase::Done) return;
  if (!hand || !map || !ui || !data) {
    Fail("the scene is incomplete");
    return;
  }
  if (WatchVideo()) return;
  if (CloseRating(*ui)) return;
  if (Stuck(*data)) return;
  Step(*hand, *ui, *data);
}

void Autopilot::FinishTap() {
  if (!releasePending_) return;
  GameWorld().Input().Release(tapAt_);
  releasePending_ = false;
}

bool Autopilot::WatchVideo() {
  // A rewarded video covers every screen until its close button is pressed; it is watched to
  // its end, since closing it early earns nothing.
  QuorvaneSDK::RewardedVideoScreen* video = Video();
  if (!video || !video->content || !video->content->ActiveInHierarchy()) return false;
  const double left = Sdk::AdMediation::Get().SecondsLeft();
  if (left <= VIDEO_PICTURE_LEFT) Take(VIDEO, "video");
  if (left <= 0.0) TapWhenReady(video->closeBtn.Get());
  return true;
}

bool Autopilot::CloseRating(CoreUI::UIManager& ui) {
  // A rating request may come up over any screen: it is closed.
  RateView* rate = ui.rateView.Get();
  if (!Shown(rate) || !PopupShown(rate->content.Get())) return false;
  Take(RATE, "rate");
  TapWhenReady(Named("RateView/Close"));
  return true;
}

bool Autopilot::Stuck(const DataCore::DataBaseManager& data) {
  const double limit = phase_ == Phase::Run ? RUN_TIMEOUT : STEP_TIMEOUT;
  if (InPhase() <= limit) return false;
  Fail(fmt::format("stuck for {:.0f} s (step {}, level {})", InPhase(), static_cast<int>(phase_),
                   data.GetCurrentLevel()));
  return true;
}

void Autopilot::Step(HandController& hand, CoreUI::UIManager& ui, DataCore::DataBaseManager& data) {
  switch (phase_) {
    case Phase::WaitHome:
      WaitHomeStep();
      return;
    case Phase::OpenSettings:
      OpenSettingsStep(ui);
      return;
    case Phase::SettingsShown:
      SettingsShownStep(ui);
      return;
    case Phase::CloseSettings:
      CloseSettingsStep(ui);
      return;
    case Phase::Start:
      StartStep(hand, ui, data);
      return;
    case Phase::Run:
      RunFrame();
      return;
    case Phase::Result:
      ResultStep(ui);
      return;
    case Phase::WinClaim:
      WinClaimStep(ui);
      return;
    case Phase::Shop:
      ShopStep(ui);
      return;
    case Phase::Unlock:
      UnlockStep(ui);
      return;
    case Phase::Lose:
      LoseStep(ui);
      return;
    case Phase::Done:
      return;
  }
}

void Autopilot::WaitHomeStep() {
  if (!HomeShown()) return;
  Take(HOME, "home");
  Enter(settingsDone_ ? Phase::Start : Phase::OpenSettings);
}

void Autopilot::OpenSettingsStep(CoreUI::UIManager& ui) {
  if (Shown(ui.settingsPop.Get())) {
    Enter(Phase::SettingsShown);
    return;
  }
  TapWhenReady(Named("HomeScreen/SettingsButton"));
}

void Autopilot::SettingsShownStep(CoreUI::UIManager& ui) {
  CoreUI::SettingsPopupController* pop = ui.settingsPop.Get();
  if (!pop || !PopupShown(pop->content.Get())) return;
  Take(SETTINGS, "settings");
  Enter(Phase::CloseSettings);
}

void Autopilot::CloseSettingsStep(CoreUI::UIManager& ui) {
  if (!Shown(ui.settingsPop.Get())) {
    settingsDone_ = true;
    Enter(Phase::WaitHome);
    return;
  }
  TapWhenReady(Named("SettingsPopup/BackButton"));
}

void Autopilot::StartStep(HandController& hand, CoreUI::UIManager& ui,
                          DataCore::DataBaseManager& data) {
  if (!hand.game_run) {
    if (HomeShown()) TapWhenReady(Named("HomeScreen/StartButton"));
    return;
  }
  level_ = data.GetCurrentLevel();
  avoid_ = config_.moments && levelsPlayed_ + 1 == LOSE_ON_PURPOSE_LEVEL;
  resultsBefore_ = ui.resultRequestCount;
  moneyBefore_ = data.GetMoney();
  runStart_ = Now();
  counters_ = {};
  sawLoading_ = false;
  loadingSince_ = -1.0;
  shootingSince_ = -1.0;
  shootingEndLogged_ = false;
  steering_.emplace(GameWorld());
  steering_->SetPolicy(config_.policy);
  Enter(Phase::Run);
  RunFrame();
}

void Autopilot::ResultStep(CoreUI::UIManager& ui) {
  if (Shown(ui.winScr.Get())) {
    if (config_.moments && !Taken(WIN)) LogAudioFrame(GameWorld(), "win", "begins");
    claimed_ = false;
    Enter(Phase::WinClaim);
  } else if (Shown(ui.loseScr.Get())) {
    Enter(Phase::Lose);
  }
}

void Autopilot::WinClaimStep(CoreUI::UIManager& ui) {
  CoreUI::WinScreen* win = ui.winScr.Get();
  if (Shown(ui.shopScr.Get()) || !Shown(win)) {
    shopSeen_ = false;
    shopSince_ = -1.0;
    Enter(Phase::Shop);
    return;
  }
  // Both claims are offered once the plain one has grown in.
  if (!Ready(win->adsBtn.Get()) || !Ready(win->tksBtn.Get())) return;
  if (InPhase() < SCREEN_SETTLE) return;
  Take(WIN, "win");
  // A video that did not reward gives the buttons back: the plain claim then.
  const bool video = !claimed_ && Engine::Random::Current().Value() < 0.5f;
  if (TapWhenReady(video ? win->adsBtn.Get() : win->tksBtn.Get())) claimed_ = true;
}

void Autopilot::ShopStep(CoreUI::UIManager& ui) {
  if (Shown(ui.unlockScr.Get())) {
    Enter(Phase::Unlock);
    return;
  }
  if (CoreUI::ShopScreen* shop = ui.shopScr.Get(); Shown(shop)) {
    if (shopSince_ < 0.0) shopSince_ = Now();
    shopSeen_ = true;
    if (Now() - shopSince_ < SCREEN_SETTLE) return;
    Take(SHOP, "shop");
    // No type had a gun to grow (its next gun is full but was declined, or it has the last
    // gun): the shop stays open and only its back button leads home.
    if (shop->progressData.empty()) TapWhenReady(shop->backBtn.Get());
    return;
  }
  if (shopSeen_ && HomeShown()) NextLevel();
}

void Autopilot::UnlockStep(CoreUI::UIManager& ui) {
  CoreUI::UnlockScreen* unlock = ui.unlockScr.Get();
  if (!Shown(unlock)) {
    Enter(Phase::Shop);
    return;
  }
  Engine::Button* target = nullptr;
  if (unlock->freeClaimBtn && unlock->freeClaimBtn->GetGameObject().ActiveInHierarchy()) {
    target = unlock->freeClaimBtn.Get();
  } else if (!Ready(unlock->adsBtn.Get()) || !Ready(unlock->tksBtn.Get())) {
    return;
  }
  if (target && !Ready(target)) return;
  if (InPhase() < SCREEN_SETTLE) return;
  Take(UNLOCK, "unlock");
  if (!target) {
    target = Engine::Random::Current().Value() < 0.5f ? unlock->adsBtn.Get() : unlock->tksBtn.Get();
  }
  TapWhenReady(target);
}

void Autopilot::LoseStep(CoreUI::UIManager& ui) {
  if (HomeShown()) {
    NextLevel();
    return;
  }
  if (!Shown(ui.loseScr.Get()) || InPhase() < SCREEN_SETTLE) return;
  Take(LOSE, "lose");
  TapWhenReady(Named("LoseScreen/RetryButton"));
}

void Autopilot::RunFrame() {
  HandController& hand = *hand_;
  GamePlay::MapController& map = *map_;
  CoreUI::UIManager& ui = *ui_;
  if (ui.resultRequestCount != resultsBefore_) {
    EndLevel();
    return;
  }
  const double t = Now() - runStart_;
  if (t >= COLLECTING_AT) Take(COLLECTING, "collecting");
  const bool reloaded = map.reloadSignCol && !map.reloadSignCol->IsEnabled();
  if (reloaded && hand.isBlockControl && !hand.game_run) {
    if (loadingSince_ < 0.0) {
      loadingSince_ = Now();
      if (config_.moments && !Taken(LOADING)) LogAudioFrame(GameWorld(), "loading", "begins");
    }
    sawLoading_ = true;
    if (Now() - loadingSince_ >= LOADING_PICTURE_AFTER) Take(LOADING, "loading");
  } else if (sawLoading_ && hand.game_run && !hand.isBlockControl) {
    // The stop was shorter than its picture delay: its last frame would not show it.
    if (shootingSince_ < 0.0) {
      shootingSince_ = Now();
      if (config_.moments) LogAudioFrame(GameWorld(), "loading", "ends");
      if (config_.moments && !Taken(SHOOTING)) LogAudioFrame(GameWorld(), "shooting", "begins");
    }
    if (Now() - shootingSince_ >= SHOOTING_PICTURE_AFTER) Take(SHOOTING, "shooting");
    if (config_.moments && !shootingEndLogged_ && Now() - shootingSince_ >= SHOOTING_HEARD_WITHIN) {
      shootingEndLogged_ = true;
      LogAudioFrame(GameWorld(), "shooting", "ends");
    }
  }
  const bool pastFinish = map.endRaceTrans && hand.colider &&
                          hand.colider->Position().z > map.endRaceTrans->Position().z;
  if (counters_.blocksBroken > 0 || pastFinish) Take(WALL, "wall");
  steering_->BeforeFrame(hand, map, avoid_);
}

void Autopilot::EndLevel() {
  if (steering_) steering_->Lift();
  const CoreUI::UIManager& ui = *ui_;
  const bool win = ui.lastResultScreen == CoreUI::UIManager::ResultScreen::Win;
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  const int money = data ? data->GetMoney() - moneyBefore_ : 0;
  const double seconds = Now() - runStart_;
  if (config_.out) *config_.out << LevelLine(level_, win, seconds, counters_, money);
  if (config_.results) config_.results->push_back({level_, win, seconds, counters_, money});
  if (avoid_ && win)
    Engine::Log::Warning("autopilot: level {} was won while avoiding pickups", level_);
  Enter(Phase::Result);
}

void Autopilot::NextLevel() {
  ++levelsPlayed_;
  const bool allTaken = (taken_ & ALL_MOMENTS) == ALL_MOMENTS;
  bool done = false;
  if (config_.moments) {
    done = allTaken || levelsPlayed_ >= MAX_MOMENT_LEVELS;
    if (done && !allTaken) {
      Engine::Log::Warning("autopilot: {} levels played and some moments never came (unlock: {})",
                           levelsPlayed_, Taken(UNLOCK) ? "taken" : "missing");
    }
  } else {
    done = levelsPlayed_ >= config_.levels;
    const DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
    if (config_.untilLevel > 0 && data && data->GetCurrentLevel() > config_.untilLevel) done = true;
  }
  if (done) {
    Enter(Phase::Done);
    GameWorld().RequestQuit();
    return;
  }
  Enter(Phase::WaitHome);
}

}  // namespace App
