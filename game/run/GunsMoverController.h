#pragma once

#include <array>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "game/data/CONFIG.h"
#include "game/run/ArrayCustomMagazinePos.h"

namespace GamePlay {

/// The row of five guns, slot i holding the chosen gun of type i + 1: a display on the track
/// before the reload zone, then the loaded guns hang from the hand and fire on their own loops.
class GunsMoverController : public Engine::Component {
 public:
  /// An action run when a movement of the row is over (captures up to 48 bytes).
  using Action = Engine::Callback<void()>;

  static constexpr int GUN_SLOTS = CONFIG::AMOUNT_GUN_TYPES;
  /// Default local x of the guns in the display row (0.349, not 0.35).
  static constexpr std::array<float, GUN_SLOTS> DEFAULT_GUN_POSX = {-0.6f, -0.3f, 0.0f, 0.349f,
                                                                    0.8f};
  /// The display row when gun 5 of type 3 is chosen: it is wider than the others.
  static constexpr std::array<float, GUN_SLOTS> WIDE_GUN_POSX = {-0.7f, -0.45f, 0.0f, 0.45f, 0.8f};
  /// Uniform local scale of each gun in the display row.
  static constexpr std::array<float, GUN_SLOTS> DEFAULT_GUN_SCALE = {1.6f, 1.2f, 1.2f, 1.6f, 1.6f};
  /// How far a gun rises when its magazine goes in.
  static constexpr float GUN_MOVE_UP = 0.5f;
  /// How far the loaded guns move forward when they close into the firing row.
  static constexpr float SHOOTING_FORWARD = 0.45f;
  static constexpr float SHOOTING_SETUP_TIME = 0.5f;
  /// The bullet pools are filled, then the action runs, this long after the setup started.
  static constexpr float FILL_POOLS_DELAY = 0.5f;
  static constexpr float SETUP_ACTION_DELAY = 0.53f;
  static constexpr float CLOSER_TIME = 0.25f;
  static constexpr float CLOSER_ACTION_DELAY = 0.28f;

  /// Configured: the gun objects, index = gun slot; each carries a GunModel.
  std::array<Engine::Ref<Engine::Transform>, GUN_SLOTS> guns;
  /// Configured: parent of the magazines while they are pushed into the guns.
  Engine::Ref<Engine::Transform> magazinesPool;
  /// Configured: parent of the five guns.
  Engine::Ref<Engine::Transform> gunsPool;
  /// Per slot, the gun's local y remembered when it pops up.
  std::array<float, GUN_SLOTS> gunPosY{};
  /// Configured: per slot, per gun number, the point where the magazine goes in.
  std::array<ArrayCustomMagazinePos, GUN_SLOTS> arrayMagazineTrans;

  /// The x of gun `k` of `amount` guns `distance` apart in a row centred on x = 0.
  [[nodiscard]] static float RowPositionX(int k, int amount, float distance) noexcept;

  /// Every gun back under `gunsPool` at its origin with its chosen model; `gunsPool` back under
  /// the row.
  void SetDefaultGuns();
  /// The display layout; writes `HandController::distanceDefaultGun`.
  void ShowDefaultGuns();
  /// Gun `index` rises 0.5 over `duration` seconds and falls back over the same time; with
  /// `isPlaySound` "Pick_Gun" plays two thirds of the way down.
  void GunMoveUp(int index, float duration, bool isPlaySound);
  [[nodiscard]] Engine::Transform* GetMagazinesPool() const;
  /// The magazine entry point of the chosen gun of slot `index`.
  [[nodiscard]] Engine::Transform* GetMagazinePoint(int index) const;
  [[nodiscard]] Engine::Transform* GetGunTranform(int index) const;
  /// Closes the first `amount` guns into a firing row `distance` apart, 0.45 forward, over
  /// 0.5 s; fills their bullet pools at 0.5 s and runs `act` at 0.53 s. The other guns stay
  /// behind on the track.
  void SetupShootingGuns(int amount, float distance, Action act);
  /// Fires one bullet from gun `index`; skipped when its pool is empty.
  void Shoot(int index);
  /// Starts the firing loops of slots 0 to `index`.
  void LoopShoot(int index);
  /// The firing loop of slot `index`; runs until the row's routines are stopped. While the
  /// hand's fire delay is not positive (a multiplier of 0 or below) the gun holds fire.
  Engine::Routine LoopShootCorou(int index);
  /// Tightens the first `amount` guns to a row `distance` apart over 0.25 s; `act` at 0.28 s.
  void GunsCloser(int amount, float distance, Action act);
  /// Shows the colliders of the guns of slots 0 to `index`.
  void ShowGunsCollider(int index);
  void HideGunsCollider(int index);

 private:
  // The actions waiting for their delayed call (an action cannot be nested in another one).
  Action setupAction_;
  Action closerAction_;
};

}  // namespace GamePlay
