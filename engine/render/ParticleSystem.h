#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Engine {

enum class ParticleShape { Burst, Cone, Sphere, Confetti };

/// An effect that emits particles for `duration` seconds of scaled time after Play (forever when
/// looping). The renderer draws the particles; headless runs only keep the play state and the
/// particle clock, so a burst ends on time.
class ParticleSystem : public Component {
 public:
  bool loop = false;
  bool playOnAwake = false;
  float duration = 1.0f;       ///< seconds of scaled time one cycle lasts
  float startLifetime = 0.6f;  ///< seconds a particle lives
  float startSpeed = 4.0f;     ///< world units per second
  float startSize = 0.2f;      ///< world units
  int burstCount = 20;         ///< particles emitted at the start of each cycle
  float rate = 0.0f;           ///< particles per second on top of the burst
  float gravity = 4.0f;        ///< world units per second squared, downwards
  ParticleShape shape = ParticleShape::Burst;
  glm::vec4 startColor{1.0f, 0.85f, 0.2f, 1.0f};
  glm::vec4 endColor{1.0f, 0.85f, 0.2f, 0.0f};

  /// Starts (or restarts) emitting; children's particle systems play too.
  void Play(bool withChildren = true);
  /// Stops emitting; particles already out live on unless `clear`.
  void Stop(bool withChildren = true, bool clear = false);
  [[nodiscard]] bool IsPlaying() const noexcept { return playing_; }
  /// Emitting, or particles still alive.
  [[nodiscard]] bool IsAlive() const noexcept;
  /// Seconds of scaled time since Play, within the current cycle.
  [[nodiscard]] float Time() const noexcept { return time_; }
  /// Times Play has been called (tests and the autopilot read it).
  [[nodiscard]] int PlayCount() const noexcept { return playCount_; }
  /// Seconds of scaled time since the last Play, not wrapped by cycles (renderer seeds from it).
  [[nodiscard]] float Age() const noexcept { return age_; }
  [[nodiscard]] float StopAge() const noexcept { return stopAge_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  float age_ = 0.0f;
  float stopAge_ = -1.0f;
  int playCount_ = 0;
};

}  // namespace Engine
