#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace GamePlay {

/// Spins its object at a set speed (the shop's gun preview, the helicopter's rotor).
class AutoRotatingModel : public Engine::Component {
 public:
  /// Degrees per second about the local x, y and z axes.
  glm::vec3 speed{0.0f};

  /// The local yaw (degrees) after the last turn; the shop's preview publishes it.
  [[nodiscard]] float LastYaw() const noexcept { return lastYaw_; }

  void Update() override;

 private:
  float lastYaw_ = 0.0f;
};

}  // namespace GamePlay
