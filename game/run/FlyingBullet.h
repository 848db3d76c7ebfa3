#pragma once

#include "engine/core/Component.h"

namespace GamePlay {

/// A fired bullet: flies along the z axis of `HandController::flyingBulletsTrans` and goes back
/// to its pool after 1.2 s. Targets read `myDamage` and return it to the pool themselves.
class FlyingBullet : public Engine::Component {
 public:
  /// Seconds of flight after which an unspent bullet returns to its pool.
  static constexpr float AUTO_HIDE_TIME = 1.2f;

  /// Configured in each bullet template: the gun slot whose pool the bullet belongs to.
  int type = 0;
  bool isFlying = false;
  /// Damage it deals, set when fired.
  int myDamage = 0;
  /// Seconds in flight.
  float coutTimeAutoHide = 0.0f;

  /// Called by the gun row once the bullet sits on the muzzle: leaves the muzzle for the flight
  /// parent and starts flying.
  void Init();

  void Update() override;
  void OnDisable() override;
};

}  // namespace GamePlay
