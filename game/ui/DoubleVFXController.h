#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace CoreUI {

/// Plays two particle systems together: an enemy's death.
class DoubleVFXController : public Engine::Component {
 public:
  Engine::Ref<Engine::ParticleSystem> ps1;
  Engine::Ref<Engine::ParticleSystem> ps2;

  /// Optionally moves the effect under `parent` (scale 1, anchored at (0, 0)), sets the loop
  /// flags, shows the object and restarts both systems from the beginning.
  void Play(Engine::Transform* parent = nullptr, bool isLoop1 = false, bool isLoop2 = false);
  /// Stops the systems in field order, then hides the effect's object.
  void Stop();
};

}  // namespace CoreUI
