#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Callback.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/WorldText.h"
#include "engine/routine/Routine.h"
#include "game/data/CONFIG.h"
#include "game/run/ArrayMagazineControllerData.h"

class CamFollow;

namespace GamePlay {
class GunsMoverController;
class MagazineController;
class MapController;
}  // namespace GamePlay

namespace CoreUI {
class SingleVFXController;
}  // namespace CoreUI

/// The player's hand and the hub of a run: forward motion and steering, the run's flags, the
/// per-gun-slot combat statistics, the ammunition and magazines, and the loading of the guns at
/// the reload zone. Gun slot i (0 to 4) is gun type i + 1.
///
/// The run's flags (`game_run`, `isBlockControl`, `isFullBullets`, `isSpawnMapCompleted`) are
/// read by the track, the screens and the autopilot; they are written only here, the other
/// subsystems going through StartRun, StopRun, StopAtReloadZone and MarkMapSpawned.
class HandController : public Engine::Component {
 public:
  /// An action run when a movement is over (captures up to 48 bytes).
  using Action = Engine::Callback<void()>;

  static constexpr int GUN_SLOTS = CONFIG::AMOUNT_GUN_TYPES;

  // What a run starts from (the fields' initial values and SetDefaultPropertises).
  static constexpr float DEFAULT_SPEED_PLAYER = 1.5f;
  static constexpr float DEFAULT_HORIZONTAL_SPEED = 0.15f;
  static constexpr float DEFAULT_MUL_ATTACK_SPEED = 1.0f;
  static constexpr float DEFAULT_FLYING_BULLET_SPEED = 4.5f;

  /// The one hand; set when the object is created.
  static Engine::ClassWide<Engine::Ref<HandController>>& instance;

  /// The hand moves forward each frame.
  bool game_run = false;
  /// Forward speed, units per second.
  float speed_player = DEFAULT_SPEED_PLAYER;
  /// Steering gain: world x per screen pixel per second of smoothed frame time.
  float horizontal_speed = DEFAULT_HORIZONTAL_SPEED;
  /// Pointer position (screen pixels) at the previous steering step.
  glm::vec2 presspos{0.0f};
  /// Pointer position (screen pixels) in the current steering step.
  glm::vec2 actualpos{0.0f};
  /// Configured: the bullet counter above the hand.
  Engine::Ref<Engine::WorldText> bulletsTxt;
  /// Configured: the visible hand model; its first child carries the Animator ("Idle",
  /// "Reload").
  Engine::Ref<Engine::GameObject> hand;
  /// Configured: the hand's label canvas.
  Engine::Ref<Engine::GameObject> canvasGO;
  /// Configured: the gun row.
  Engine::Ref<GamePlay::GunsMoverController> guns;
  /// Configured: the hand's sideways-moving body (tag "Hand"), a child of the hand.
  Engine::Ref<Engine::Transform> colider;
  /// Configured: the camera rig.
  Engine::Ref<CamFollow> camFollower;
  /// Configured: the track builder.
  Engine::Ref<GamePlay::MapController> map;
  /// Configured: parent of the magazines.
  Engine::Ref<Engine::Transform> magazinesTrans;
  /// Configured: parent of fired bullets in flight; its z axis is the direction of flight.
  Engine::Ref<Engine::Transform> flyingBulletsTrans;
  /// Configured: played when an upgrade board is taken.
  Engine::Ref<CoreUI::SingleVFXController> upgardeVFX;
  /// Configured: the magazine sets, index = gun slot.
  std::array<ArrayMagazineControllerData, GUN_SLOTS> magazineDatas;
  /// The magazines of this run, index = gun slot.
  std::vector<Engine::Ref<GamePlay::MagazineController>> magazines;
  /// Steering is ignored.
  bool isBlockControl = false;
  /// Bullets delivered into the magazines in this run, not capped.
  int amountBullet = 0;
  /// Slot of the magazine being filled; after loading, the last gun loaded.
  int gunIndex = -1;
  /// Bullets credited at pickup, capped at MAX_BULLLETS.
  int totalBullets = 0;
  /// Capacity of all magazines together; set at Init.
  int MAX_BULLLETS = CONFIG::TOTAL_MAGAZINE_CAPACITY;
  /// Every magazine is full.
  bool isFullBullets = false;
  /// Divides every fire delay; 1 at Init, at most 4.
  float mulAttackSpeed = DEFAULT_MUL_ATTACK_SPEED;
  /// Speed of a fired bullet, units per second.
  float flyingBulletSpeed = DEFAULT_FLYING_BULLET_SPEED;
  /// Per slot, the gun's sideways offset from its default display position (written by the gun
  /// row, read by the loading sequence).
  std::array<float, GUN_SLOTS> distanceDefaultGun{};
  /// The track has been built at least once.
  bool isSpawnMapCompleted = false;

  /// Local positions on the holder of the full magazines: entry k for the magazine k + 1 places
  /// older than the current one.
  static constexpr std::array<glm::vec3, GUN_SLOTS> completedPos = {
      glm::vec3{0.159f, 0.0f, -0.214f}, glm::vec3{0.225f, 0.0f, -0.559f},
      glm::vec3{0.037f, 0.0f, -0.535f}, glm::vec3{-0.163f, 0.0f, -0.642f},
      glm::vec3{0.126f, 0.0f, -0.716f}};
  /// Magazine capacity per gun slot.
  static constexpr std::array<int, GUN_SLOTS> amountBullets = CONFIG::MAGAZINE_CAPACITY;
  /// Base fire delay per gun slot, seconds.
  static constexpr std::array<float, GUN_SLOTS> delayShootingsDefault = {0.6f, 0.18f, 0.36f, 0.25f,
                                                                         0.75f};
  /// Base damage per bullet per gun slot.
  static constexpr std::array<int, GUN_SLOTS> bulletDmgDefault = {10, 15, 20, 25, 30};
  /// The run's fire delays, seconds.
  std::array<float, GUN_SLOTS> currentDelayShootings = delayShootingsDefault;
  /// The run's damage per bullet.
  std::array<int, GUN_SLOTS> currentBulletDmg = bulletDmgDefault;
  /// The running reload animation of the hand.
  Engine::RoutineHandle reloadAnimCorou;

  /// Ceiling of the attack-speed multiplier.
  static constexpr float MAX_MUL_ATTACK_SPEED = 4.0f;
  /// Floors that negative boards cannot push the row below: a gun that stopped firing, or bullets
  /// that no longer hurt, would leave the hand bouncing off a standing enemy for ever.
  static constexpr float MIN_MUL_ATTACK_SPEED = 0.1f;
  static constexpr int MIN_BULLET_DAMAGE = 1;
  /// Steering keeps `colider` within this world x either side of the centre.
  static constexpr float STEER_LIMIT_X = 0.65f;
  /// Start pose of `colider` on the hand.
  static constexpr glm::vec3 COLIDER_START_POS{0.0f, 0.35f, 1.75f};

  void Awake() override;
  void Start() override;
  void Update() override;

  // The run's flags.
  /// The start button: the hand moves forward and follows the finger.
  void StartRun();
  /// The run stops for good at a target (the block wall, the helicopter): no forward motion, no
  /// steering, no camera follow, no further shots.
  void StopRun();
  /// The reload zone: the hand stands still, steering and camera follow stop, and the guns are
  /// loaded (or the run is lost when no magazine was filled).
  void StopAtReloadZone();
  /// The track builder has laid out a track.
  void MarkMapSpawned();

  // The run (forward motion, statistics, enemy impact).
  /// Resets the run and builds the current level's track.
  void Init();
  /// Resets speeds, statistics, ammunition, hand position and camera; called by Init only.
  void SetDefaultPropertises();
  void ClearMap();
  /// The fire delay of gun slot `index` in seconds: its current delay / mulAttackSpeed.
  [[nodiscard]] float GetDelayShooting(int index) const;
  /// Damage per bullet of gun slot `index`.
  [[nodiscard]] int GetDamage(int index) const;
  /// Adds value / 3 / 100 to the multiplier, up to 4 (a fire-rate board of 30 adds 0.1).
  void IncreaseMulAttackSpeed(int value);
  /// Adds `amount` (may be negative) to the damage of every gun slot.
  void IncreaseDamage(int amount);
  /// Stops every routine of the gun row (its firing loops).
  void StopShooting();
  void UpgradeVFX();
  /// The hand is punched back 1 along the track in a 0.8 s jump; steering and guns' colliders
  /// are off meanwhile.
  void OnEnemyImpact();
  /// Forward motion and steering, each frame.
  void player_movements();

  // Ammunition and magazines.
  /// Resets all magazines and builds this run's five from the chosen guns.
  void SetDefaultMagazines();
  /// Distributes `amount` delivered bullets over the magazines; updates label and display.
  void SetBulletText(int amount);
  /// Shows the current magazine `currentIndex` and moves the full ones to their places.
  void UpdateMagazines(int currentIndex);
  /// Delivers `amount` bullets into the magazines (sound, reload animation, vibration).
  void IncreaseBullett(int amount);
  /// Credits `amount` bullets at pickup.
  void CountTotalBullets(int amount);
  /// The magazine being filled (magazine 0 while gunIndex is negative).
  [[nodiscard]] GamePlay::MagazineController* GetCurrentMagazine() const;
  /// A +N sign board: credits `bonusBullets` now, flies `amount` visual bullets into the current
  /// magazine and delivers the bonus 0.35 s after the last, then returns `boardGO` to its pool.
  void FakeBulletsEffect(int amount, int bonusBullets, Engine::GameObject* boardGO);
  Engine::Routine FakeBulletsEffectCorou(int amount, int bonusBullets,
                                         Engine::Ref<Engine::GameObject> boardGO);
  Engine::Routine DelayFakeBonusBullet(float time, int amount,
                                       Engine::Ref<Engine::GameObject> boardGO);
  /// (Re)starts the hand's reload animation.
  void SetReloadAnim();
  Engine::Routine ReloadAnimCorou();
  /// The type-1 guns 3 to 5 take their magazine from the right.
  [[nodiscard]] static bool IsRightToCenterMagazine(int _type, int _index);
  /// The type-2 gun 4 and the type-3 gun 5 take their magazine from above.
  [[nodiscard]] static bool IsHighToLowMagazine(int _type, int _index);

  // Loading the guns at the reload zone.
  /// Decides how many guns get a magazine, or loses the run; called by the reload sign.
  void DelayToShowGuns();
  Engine::Routine WaitingToShowGuns();
  /// The loading sequence.
  Engine::Routine PutMagazineInGun();

  // The gun row.
  /// Resets the gun row and lays out its display.
  void SetDefaultGuns();
  /// Tightens the loaded guns to 0.09 apart; `act` when done (the finish line passes none).
  void GunsCloser(Action act = nullptr);

 private:
  /// No forward motion and no steering; with `stopCamera`, no camera follow either.
  void Halt(bool stopCamera);
  /// Forward motion and steering again.
  void Go();
  void PlaySound(const char* soundName) const;
  static void Vibrate();
};
