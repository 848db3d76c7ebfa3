#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace GamePlay {

/// The helicopter of some enemy blocks: bullets cannot harm it, and the gun row reaching it ends
/// the run with the win screen. Its rotors turn while the game time runs.
class ApacheModel : public Engine::Component {
 public:
  /// The main rotor, turning about its local y axis, and the tail rotor, about its local x axis.
  Engine::Ref<Engine::Transform> rotor;
  Engine::Ref<Engine::Transform> tailRotor;
  /// Degrees a second of the main rotor; the tail rotor turns half again as fast.
  float rotorSpeed = 720.0f;

  void Update() override;
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
