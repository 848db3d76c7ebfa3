/*
 * Runs the play state and clocks of an effect. Play zeroes both clocks and Update advances them;
 * Stop or the end of the last cycle records the age at which emission ended, from which IsAlive
 * tells when the last particles expire.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Engine {

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
  playing_ = true;
  time_ = 0.0f;
  age_ = 0.0f;
  stopAge_ = -1.0f;
  ++playCount_;
  if (!withChildren) return;
  for (Transform* child : GetTransform().Children()) {
    std::vector<ParticleSystem*> systems;
    child->GetGameObject().GetComponentsInChildren(systems);
    for (ParticleSystem* ps : systems)
      ps->Play(false);
  }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  // A second Stop must not move the stop age, or particles already out would live longer.
  if (playing_) stopAge_ = age_;
  playing_ = false;
  if (clear) age_ = 1e9f;
  if (!withChildren) return;
  for (Transform* child : GetTransform().Children()) {
    std::vector<ParticleSystem*> systems;
    child->GetGameObject().GetComponentsInChildren(systems);
    for (ParticleSystem* ps : systems)
      ps->Stop(false, clear);
  }
}

bool ParticleSystem::IsAlive() const noexcept {
  // A negative stop age means no stop since Play. Stopped at 2.0 with a lifetime of 0.6, the
  // effect is alive until 2.6.
  return playing_ || (stopAge_ >= 0.0f && age_ < stopAge_ + startLifetime);
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime();
  age_ += dt;
  if (!playing_) return;
  time_ += dt;
  if (time_ >= duration) {
    if (loop) {
      // The overshoot carries into the next cycle: 1.03 with a duration of 1 becomes 0.03.
      time_ -= duration;
    } else {
      playing_ = false;
      stopAge_ = age_;
    }
  }
}

void ParticleSystem::OnDisable() {
  Stop(false, true);
}

}  // namespace Engine
