#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace CoreUI {

/// Plays one particle system: the hand's upgrade glow, an enemy's money burst.
class SingleVFXController : public Engine::Component {
 public:
  Engine::Ref<Engine::ParticleSystem> ps;

  /// Optionally moves the effect under `parent` (scale 1, anchored at (0, 0)), sets the loop
  /// flag, shows the object and restarts the system from the beginning.
  void Play(Engine::Transform* parent = nullptr, bool isLoop1 = false);
  /// Stops the system, then hides the effect's object.
  void Stop();
};

}  // namespace CoreUI
