/*
 * Computes the particles of a system straight from its age, keeping no state between calls, so
 * equal inputs give equal particles. Evaluate finds the emission cycles that can still have live
 * particles, derives each particle's birth time, and seeds its random draws from the seed, cycle
 * and index. Position, colour and size then follow in closed form from the time since birth. The
 * draws are consumed in sequence, so adding or moving one changes the look of everything drawn
 * after it.
 */
#include "engine/art/ParticleField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/render/ParticleSystem.h"

namespace Engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Scrambles the bits with wrapping unsigned arithmetic. Zero maps to zero, which is why Next adds
// a constant first.
std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Uniform draws in [0, 1) of one particle.
struct Draws {
  std::uint32_t state;
  float Next() {
    state = Hash(state + 0x9e3779b9U);
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

glm::vec3 UnitSphere(Draws& d) {
  // A uniform height with a uniform angle covers the sphere evenly; two uniform angles would crowd
  // the poles.
  const float z = d.Next() * 2.0f - 1.0f;
  const float a = d.Next() * 2.0f * PI;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

// A direction within `spread` radians of +Y.
glm::vec3 AroundUp(Draws& d, float spread) {
  // Height is uniform between cos(spread) and 1, which covers the cap evenly.
  const float cosMax = std::cos(spread);
  const float y = cosMax + (1.0f - cosMax) * d.Next();
  const float a = d.Next() * 2.0f * PI;
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(a), y, r * std::sin(a)};
}

constexpr glm::vec4 CONFETTI[] = {{1.0f, 0.30f, 0.35f, 1.0f},  {1.0f, 0.80f, 0.15f, 1.0f},
                                  {0.25f, 0.80f, 0.40f, 1.0f}, {0.25f, 0.60f, 1.0f, 1.0f},
                                  {0.80f, 0.40f, 1.0f, 1.0f},  {1.0f, 0.55f, 0.15f, 1.0f}};

}  // namespace

// Appends to `out` without clearing it, at most MAX_PARTICLES per call.
void ParticleField::Evaluate(const ParticleSystem& ps, const glm::mat4& toWorld, std::uint32_t seed,
                             std::vector<Particle>& out) {
  if (!ps.IsAlive()) return;
  const float age = ps.Age();
  const float stopAge = ps.StopAge();
  // The lower limits keep the divisions by life and duration finite.
  const float life = std::max(ps.startLifetime, 0.01f);
  const float duration = std::max(ps.duration, 0.01f);
  const int perCycleRate = ps.rate > 0.0f ? static_cast<int>(std::ceil(ps.rate * duration)) : 0;
  const int perCycle = std::max(ps.burstCount, 0) + perCycleRate;
  if (perCycle == 0) return;

  const glm::vec3 origin(toWorld[3]);
  const glm::mat3 basis(toWorld);
  // The X axis alone gives the scale for particle sizes, which presumes a uniform scale.
  const float scale = glm::length(glm::vec3(toWorld[0]));
  const float drag = ps.shape == ParticleShape::Sphere ? 2.5f : 1.2f;

  int firstCycle = 0;
  int lastCycle = 0;
  if (ps.loop) {
    // Skips cycles whose particles have expired. At age 5 with life 1.5 and duration 2, cycles 1
    // and 2 are visited.
    firstCycle = std::max(0, static_cast<int>(std::floor((age - life) / duration)));
    lastCycle = static_cast<int>(std::floor(age / duration));
  }
  int emitted = 0;
  for (int k = firstCycle; k <= lastCycle && emitted < MAX_PARTICLES; ++k) {
    const float cycleStart = static_cast<float>(k) * duration;
    for (int i = 0; i < perCycle && emitted < MAX_PARTICLES; ++i) {
      // Burst particles start with the cycle, the rest at the middle of their intervals: a rate of
      // 5 gives 0.1, 0.3, 0.5. With a rate of 0 the division is never reached.
      const float offset =
          i < ps.burstCount ? 0.0f : (static_cast<float>(i - ps.burstCount) + 0.5f) / ps.rate;
      const float birth = cycleStart + offset;
      // A negative stop age means still emitting; the tolerance keeps particles born at the very
      // moment of stopping.
      if (birth > age || (stopAge >= 0.0f && birth > stopAge + 1e-4f)) continue;
      const float t = age - birth;
      if (t >= life) continue;
      // The same particle gets the same draws in every frame, so it moves smoothly instead of
      // jumping.
      Draws d{Hash(seed * 7919U + static_cast<std::uint32_t>(k) * 104729U +
                   static_cast<std::uint32_t>(i))};
      const float u = t / life;
      glm::vec3 dir{0.0f, 1.0f, 0.0f};
      glm::vec3 start{0.0f};
      float speed = ps.startSpeed * (0.55f + 0.45f * d.Next());
      switch (ps.shape) {
        case ParticleShape::Burst:
          dir = UnitSphere(d);
          break;
        case ParticleShape::Sphere:
          dir = UnitSphere(d);
          start = dir * 0.15f;
          speed *= 0.6f;
          break;
        case ParticleShape::Cone:
          dir = AroundUp(d, 25.0f * PI / 180.0f);
          break;
        case ParticleShape::Confetti:
          dir = AroundUp(d, 50.0f * PI / 180.0f);
          break;
      }
      // Motion with drag: the distance covered is v (1 - e^(-k t)) / k.
      const float travelled = speed * (1.0f - std::exp(-drag * t)) / drag;
      glm::vec3 local = start + dir * travelled;
      glm::vec3 world = origin + basis * local;
      // Gravity pulls along world Y, whatever the system's rotation or scale.
      world.y -= 0.5f * ps.gravity * t * t * (ps.shape == ParticleShape::Confetti ? 0.35f : 1.0f);
      Particle p;
      p.color = glm::mix(ps.startColor, ps.endColor, u);
      float size = ps.startSize * scale * (0.7f + 0.6f * d.Next());
      switch (ps.shape) {
        case ParticleShape::Burst:
          size *= 1.0f - 0.7f * u;
          break;
        case ParticleShape::Sphere:
          size *= 1.0f + 1.2f * u;
          break;
        case ParticleShape::Cone:
          size *= 1.0f - 0.4f * u;
          break;
        case ParticleShape::Confetti: {
          // Hashing the state without storing it picks a colour and leaves the sequence of draws
          // untouched. Only the palette's RGB is used; alpha keeps the fade.
          const glm::vec4 c = CONFETTI[Hash(d.state) % 6];
          p.color = glm::vec4(glm::vec3(c), p.color.a);
          p.square = true;
          world.x += 0.15f * std::sin(6.0f * t + d.Next() * 6.28f);
          break;
        }
      }
      p.position = world;
      p.size = size;
      p.rotation = d.Next() * 6.28f + t * (d.Next() * 6.0f - 3.0f);
      out.push_back(p);
      ++emitted;
    }
  }
}

}  // namespace Engine
