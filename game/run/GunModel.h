#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/data/CONFIG.h"

namespace GamePlay {

/// One gun of the row: the loaded model, a muzzle and a "Gun" collider per gun number, recoil.
class GunModel : public Engine::Component {
 public:
  /// Guns per type, one muzzle and one collider each.
  static constexpr int GUNS_PER_TYPE = CONFIG::AMOUNT_GUNS;
  /// Kick of the recoil about the local x axis, degrees.
  static constexpr float RECOIL_ANGLE = 10.0f;
  /// Delay before the kick and before its return, seconds.
  static constexpr float RECOIL_DELAY = 0.03f;

  /// Configured: muzzle of each gun model of this type; entry n - 1 belongs to gun n.
  std::array<Engine::Ref<Engine::Transform>, GUNS_PER_TYPE> barrelPoints;
  /// Configured: model holder; its children are the loaded gun model.
  Engine::Ref<Engine::Transform> gunBody;
  /// Configured: one trigger collider object per gun number, tagged "Gun".
  std::array<Engine::Ref<Engine::GameObject>, GUNS_PER_TYPE> colliders;
  /// The collider object of the gun number shown.
  Engine::Ref<Engine::GameObject> myCollider;

  /// Loads the chosen model of gun type `type` (1 to 5) and shows its collider only.
  void SpawnBody(int type);
  /// Recoil filling one shot period of `durationTime` seconds.
  void PlayAnim(float durationTime);
  void ShowMyCollider();
  void HideMyCollider();
};

}  // namespace GamePlay
