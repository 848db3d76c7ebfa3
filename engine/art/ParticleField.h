#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class ParticleSystem;

/// The particles of a ParticleSystem at its current age, computed afresh each frame from the
/// system's settings, Age() and StopAge(): particle i of cycle k is born at a fixed time of that
/// cycle and flies on a path drawn from a hash of (seed, k, i). Nothing is kept between frames,
/// so what is drawn depends only on the system's clock. Shapes: Burst flies out in every
/// direction and shrinks; Sphere starts on a small sphere, slows and grows (smoke); Cone sprays
/// within 25 degrees of the emitter's local +Y; Confetti sprays upwards in the party colours and
/// flutters down. Particles follow the emitter (they are placed from its current pose).
class ParticleField {
 public:
  /// At most this many particles of one system are drawn.
  static constexpr int MAX_PARTICLES = 600;

  struct Particle {
    glm::vec3 position{0.0f};  ///< world space
    float size = 0.1f;         ///< world units, edge of the quad
    glm::vec4 color{1.0f};
    float rotation = 0.0f;  ///< radians, in the screen plane
    bool square = false;    ///< confetti pieces are squares; the rest are soft dots
  };

  /// Appends the live particles of `system` (emitting from `emitterToWorld`) to `out`. `seed`
  /// must stay the same for one system from frame to frame.
  static void Evaluate(const ParticleSystem& system, const glm::mat4& emitterToWorld,
                       std::uint32_t seed, std::vector<Particle>& out);
};

}  // namespace Engine
