#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/track/FreeBulletModel.h"

namespace GamePlay {

/// A group of loose bullets on the track; the hand touching it takes all of them.
class FreeBulletsController : public Engine::Component {
 public:
  /// The group's bullets, in flight order; the group of pool kind k holds k + 1.
  std::vector<Engine::Ref<FreeBulletModel>> bullets;
  /// The hand has taken the group; its bullets have left it.
  bool isCompleted = false;

  /// Seconds between one bullet's flight and the next.
  static constexpr float BULLET_INTERVAL = 0.1f;

  void OnTriggerEnter(Engine::BoxCollider& other) override;

 private:
  Engine::Routine SendBullets();
};

}  // namespace GamePlay
