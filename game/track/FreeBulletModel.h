#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Component.h"

namespace GamePlay {

/// One bullet that can fly into the hand's current magazine: the bullets of the loose groups and
/// the single bullets of the pool.
class FreeBulletModel : public Engine::Component {
 public:
  /// Flies the bullet into the current magazine (0.5 s), then calls `callback` (may be none) and
  /// returns the bullet to the single-bullet pool.
  void Moving(Engine::Callback<void()> callback);

 private:
  void Arrived();

  Engine::Callback<void()> arrival_;
};

}  // namespace GamePlay
