#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/TrackTally.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/CONFIG.h"

namespace Engine {
class BoxCollider;
class Button;
class GameObject;
class Transform;
class World;
}  // namespace Engine

class HandController;

namespace GamePlay {
class BoardModel;
class EnemyController;
class GunsMoverController;
class MapController;
}  // namespace GamePlay

namespace CoreUI {
class UIManager;
}  // namespace CoreUI

namespace DataCore {
class DataBaseManager;
}  // namespace DataCore

namespace QuorvaneSDK {
class RewardedVideoScreen;
}  // namespace QuorvaneSDK

namespace App {

/// Plays the whole game loop from its Update, as a player would by tapping the screen: home
/// (with one visit to the settings popup), the run steered by a simple rule (bullets and the
/// better sign board, then clear of upgrade boards still negative), the result screen, the
/// claim, the shop's progress (left by its back button when nothing grows) and the unlock
/// screen, back home, the next level. Prints one
/// line per level and a "screen: <Name>" line whenever a screen or popup opens (Home, Shop,
/// Settings, Win, Lose, Unlock, Rate, Video). Choices are drawn
/// from Engine::Random::Current(), so a seed always gives the same walk. Asks the World to quit
/// when it is done (or stuck).
class Autopilot : public Engine::Component {
 public:
  struct LevelResult;

  /// How the hand is steered. The skilled player heads for the better pickup of every line,
  /// aims the gun row at each target past the reload zone and keeps clear of a negative upgrade
  /// board it could not shoot up. The naive one keeps to the centre lane all the way: it takes
  /// only what stands there, never dodges, and takes whichever upgrade board is in front of it.
  enum class Policy { Skilled, Naive };

  /// What the autopilot is asked to do.
  struct Config {
    /// Levels to play (ignored when taking moments).
    int levels = 1;
    /// Take the named screenshot moments (home, settings, collecting, loading, shooting, wall,
    /// win, shop, unlock, lose, video, rate) and play on until all are taken or
    /// MAX_MOMENT_LEVELS were played.
    bool moments = false;
    /// Where the level and screen lines go; not owned, must outlive the autopilot.
    std::ostream* out = nullptr;
    /// Set to true when the walk gets stuck; not owned, may be null.
    bool* failed = nullptr;
    /// Also stop once the saved current level is above this one (0: only `levels` counts).
    int untilLevel = 0;
    /// Every finished run (won or lost) is appended here; not owned, may be null.
    std::vector<LevelResult>* results = nullptr;
    /// How the runs are steered.
    Policy policy = Policy::Skilled;
  };

  /// Drives the primary pointer so the hand's body moves towards the steering target: a press,
  /// then horizontal drags; lifted and put down again before it leaves the screen.
  class Steering {
   public:
    explicit Steering(Engine::World& world) : world_(world) {}

    /// Called once per frame of the run, before the frame the input is for. With `avoid` the
    /// body heads for the x farthest from every pickup of the nearest line instead. Past the
    /// reload zone the gun row aims at the nearest upgrade board ahead (to take it, or to shoot
    /// a negative one up) and keeps clear of it when it is still negative within DODGE_DISTANCE.
    void BeforeFrame(const HandController& hand, const GamePlay::MapController& map,
                     bool avoid = false);
    /// Lets go of the pointer if it is held.
    void Lift();
    /// With false the gun row stays at the centre past the reload zone and takes every board.
    void SetDodgeBoards(bool dodge) noexcept { dodgeBoards_ = dodge; }
    /// The naive policy keeps the body at the centre lane before the reload zone too.
    void SetPolicy(Policy policy) noexcept {
      policy_ = policy;
      dodgeBoards_ = policy == Policy::Skilled;
    }

    /// Track units before a negative board's line at which the gun row gives up shooting it up
    /// and moves clear of it.
    static constexpr float DODGE_DISTANCE = 1.2f;

    /// Times the gun row's colliders and the track's targets were listed (for tests: the
    /// lists are made once per track, not per frame).
    [[nodiscard]] int GunListings() const noexcept { return gunListings_; }
    [[nodiscard]] int TargetListings() const noexcept { return targetListings_; }

   private:
    /// An upgrade board of the enemy block and the collider of its object.
    struct KeptBoard {
      Engine::Ref<GamePlay::BoardModel> board;
      Engine::Ref<Engine::BoxCollider> collider;
    };
    /// An enemy of the enemy block and the colliders of its body and its money drop.
    struct KeptEnemy {
      Engine::Ref<GamePlay::EnemyController> enemy;
      Engine::Ref<Engine::BoxCollider> bodyCollider;
      Engine::Ref<Engine::BoxCollider> moneyCollider;
    };

    /// The x the body heads for past the reload zone.
    [[nodiscard]] float ShootingTarget(const HandController& hand,
                                       const GamePlay::MapController& map, float bodyX);
    /// The "Gun" colliders of the hand's guns, listed again when the guns are not the listed
    /// ones or a listed collider is gone.
    const std::vector<Engine::Ref<Engine::BoxCollider>>& GunColliders(const HandController& hand);
    /// Lists the boards and enemies of the enemy block again when the block's pieces (the
    /// enemies' parent and its children) are not the listed ones or a listed one is gone.
    void KeepTargets(const GamePlay::MapController& map);
    [[nodiscard]] bool SameEnemyBlock(const GamePlay::MapController& map) const;

    Engine::World& world_;
    bool dodgeBoards_ = true;
    Policy policy_ = Policy::Skilled;
    glm::vec2 pointer_{0.0f};
    bool held_ = false;
    /// The chosen x, kept while the body is short of `holdUntilZ_`.
    float holdX_ = 0.0f;
    float holdUntilZ_ = std::numeric_limits<float>::lowest();

    // The gun row's colliders: the guns they were listed from, and the candidates (the ones
    // now below the body are the row).
    Engine::Ref<const GamePlay::GunsMoverController> gunsListedFrom_;
    std::vector<Engine::Ref<const Engine::Transform>> gunsListed_;
    std::vector<Engine::Ref<Engine::BoxCollider>> gunColliders_;
    bool gunsKept_ = false;
    int gunListings_ = 0;
    // The enemy block's targets, in the order a depth-first walk of the block meets them, and
    // the pieces they were listed from.
    Engine::Ref<const Engine::Transform> enemiesListedFrom_;
    std::vector<Engine::Ref<const Engine::Transform>> enemyPieces_;
    std::vector<KeptBoard> boards_;
    std::vector<KeptEnemy> enemies_;
    bool targetsKept_ = false;
    int targetListings_ = 0;
  };

  /// The counters of a run, read while it is on (the result screens clear the track).
  struct RunCounters {
    int bullets = 0;
    int maxBullets = CONFIG::TOTAL_MAGAZINE_CAPACITY;
    int gunsLoaded = 0;
    int enemiesKilled = 0;
    int blocksBroken = 0;
  };

  /// One finished run as the level line prints it.
  struct LevelResult {
    int level = 0;
    bool win = false;
    /// Game seconds from the start tap to the result.
    double seconds = 0.0;
    RunCounters counters;
    /// Money earned on the track (blocks and drops), without the win bonus.
    int money = 0;
    /// Wall lines with a broken block, counted from the nearest (0: none broken).
    int wallLine = 0;
  };

  /// Levels a taking-moments session plays at most while waiting for the unlock screen.
  static constexpr int MAX_MOMENT_LEVELS = 12;
  /// Game seconds a run may take before it counts as stuck.
  static constexpr double RUN_TIMEOUT = 180.0;
  /// Game seconds any screen step (loading, a tap's effect, the shop's progress) may take.
  static constexpr double STEP_TIMEOUT = 40.0;

  /// Blocks worn down to nothing on the track of `map`.
  [[nodiscard]] static int BrokenBlocks(const GamePlay::MapController& map);
  /// Enemies worn down to nothing on the track of `map`.
  [[nodiscard]] static int KilledEnemies(const GamePlay::MapController& map);
  /// The counters of the run on now.
  [[nodiscard]] static RunCounters ReadCounters(const HandController& hand,
                                                const GamePlay::MapController& map);
  /// The counters read from the hand and the reload sign alone (no enemies, no blocks).
  [[nodiscard]] static RunCounters HandCounters(const HandController& hand,
                                                const GamePlay::MapController& map);
  /// "level L: win|lose, S s, bullets B/72, guns loaded G, enemies killed E, blocks broken K,
  /// money +M" with a newline.
  [[nodiscard]] static std::string LevelLine(int level, bool win, double seconds,
                                             const RunCounters& counters, int money);

  /// Sets the task and the scene's parts; call once, right after adding the component.
  void Configure(const Config& config, HandController& hand, GamePlay::MapController& map,
                 CoreUI::UIManager& ui);

  void Update() override;
  void LateUpdate() override;

  /// Levels finished (won or lost) so far.
  [[nodiscard]] int LevelsPlayed() const noexcept { return levelsPlayed_; }
  /// The walk got stuck (a step timed out or a part is missing); the reason was logged.
  [[nodiscard]] bool Failed() const noexcept { return failed_; }

 private:
  enum class Phase {
    WaitHome,
    OpenSettings,
    SettingsShown,
    CloseSettings,
    Start,
    Run,
    Result,
    WinClaim,
    Shop,
    Unlock,
    Lose,
    Done
  };
  enum Moment : std::uint16_t {
    HOME = 1 << 0,
    SETTINGS = 1 << 1,
    COLLECTING = 1 << 2,
    LOADING = 1 << 3,
    SHOOTING = 1 << 4,
    WALL = 1 << 5,
    WIN = 1 << 6,
    SHOP = 1 << 7,
    UNLOCK = 1 << 8,
    LOSE = 1 << 9,
    VIDEO = 1 << 10,
    RATE = 1 << 11,
    ALL_MOMENTS = (1 << 12) - 1
  };

  [[nodiscard]] Engine::World& GameWorld() const { return GetGameObject().GetWorld(); }
  void Enter(Phase phase);
  [[nodiscard]] double Now() const;
  [[nodiscard]] double InPhase() const { return Now() - phaseStart_; }
  void Fail(const std::string& reason);
  void ReportScreens();
  void Take(Moment moment, const char* name);
  [[nodiscard]] bool Taken(Moment moment) const { return (taken_ & moment) != 0; }
  /// Presses at `at` now and lets go on the next Update.
  void Tap(glm::vec2 at);
  /// Taps `button` when it is shown, interactable and fully grown; true when tapped.
  bool TapWhenReady(const Engine::Button* button);
  [[nodiscard]] static bool Ready(const Engine::Button* button);
  [[nodiscard]] Engine::Button* Named(const char* name) const;
  [[nodiscard]] bool HomeShown() const;
  /// The rewarded video overlay, or null.
  [[nodiscard]] QuorvaneSDK::RewardedVideoScreen* Video() const;
  [[nodiscard]] bool PopupShown(const Engine::GameObject* popup) const;
  /// Lets go of last frame's tap.
  void FinishTap();
  /// While a rewarded video is up, waits it out and closes it; true while it is up.
  bool WatchVideo();
  /// Closes a rating request over any screen; true when one was up.
  bool CloseRating(CoreUI::UIManager& ui);
  /// Fails the run when the current step has taken too long; true when it has.
  bool Stuck(const DataCore::DataBaseManager& data);
  /// One frame of the current step.
  void Step(HandController& hand, CoreUI::UIManager& ui, DataCore::DataBaseManager& data);
  void WaitHomeStep();
  void OpenSettingsStep(CoreUI::UIManager& ui);
  void SettingsShownStep(CoreUI::UIManager& ui);
  void CloseSettingsStep(CoreUI::UIManager& ui);
  /// Taps start on the home screen; once the run is on, resets the level's counters.
  void StartStep(HandController& hand, CoreUI::UIManager& ui, DataCore::DataBaseManager& data);
  void ResultStep(CoreUI::UIManager& ui);
  void WinClaimStep(CoreUI::UIManager& ui);
  void ShopStep(CoreUI::UIManager& ui);
  void UnlockStep(CoreUI::UIManager& ui);
  void LoseStep(CoreUI::UIManager& ui);
  void RunFrame();
  void EndLevel();
  void NextLevel();

  Config config_;
  Engine::Ref<HandController> hand_;
  Engine::Ref<GamePlay::MapController> map_;
  Engine::Ref<CoreUI::UIManager> ui_;
  Phase phase_ = Phase::WaitHome;
  double phaseStart_ = 0.0;
  bool failed_ = false;
  bool settingsDone_ = false;
  std::uint16_t taken_ = 0;
  /// Screens seen open at the last check, one bit per name of SCREEN_NAMES.
  std::uint32_t shown_ = 0;
  bool releasePending_ = false;
  glm::vec2 tapAt_{0.0f};
  double lastTap_ = -1.0e9;
  int levelsPlayed_ = 0;

  // The level on now.
  int level_ = 0;
  bool avoid_ = false;
  int resultsBefore_ = 0;
  int moneyBefore_ = 0;
  double runStart_ = 0.0;
  RunCounters counters_;
  /// The enemies killed and blocks broken on the track, kept up to date each frame of the run.
  TrackTally tally_;
  /// The video screen, once found.
  mutable Engine::Ref<QuorvaneSDK::RewardedVideoScreen> video_;
  bool reloaded_ = false;
  bool sawLoading_ = false;
  double loadingSince_ = -1.0;
  double shootingSince_ = -1.0;
  // The end of the first stretch of firing has been logged (a moments run's audio check).
  bool shootingEndLogged_ = false;
  bool claimed_ = false;
  bool shopSeen_ = false;
  double shopSince_ = -1.0;
  std::optional<Steering> steering_;
};

}  // namespace App
