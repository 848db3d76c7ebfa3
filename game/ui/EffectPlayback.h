#pragma once

#include <initializer_list>
#include <utility>

#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace Engine

namespace CoreUI {

/// What the four effect players share: move the effect under a new parent (at its origin, scale
/// 1), then show it and restart each system with its loop flag; or stop them all and hide it.
class EffectPlayback {
 public:
  using System = std::pair<const Engine::Ref<Engine::ParticleSystem>*, bool>;

  /// `parent` null leaves the effect where it is.
  static void Play(Engine::GameObject& effect, Engine::Transform* parent,
                   std::initializer_list<System> systems);
  static void Stop(Engine::GameObject& effect,
                   std::initializer_list<const Engine::Ref<Engine::ParticleSystem>*> systems);
};

}  // namespace CoreUI
