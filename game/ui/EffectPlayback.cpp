/*
 * Runs a group of particle systems as one effect: Play places and activates the object before
 * restarting the systems, Stop halts them before hiding it, and both skip empty references.
 */
#include "game/ui/EffectPlayback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"

namespace CoreUI {

void EffectPlayback::Play(Engine::GameObject& effect, Engine::Transform* parent,
                          std::initializer_list<System> systems) {
  if (parent) {
    Engine::Transform& own = effect.GetTransform();
    own.SetParent(parent, true);
    own.SetLocalScale(glm::vec3(1.0f));
    // Only screen elements have an anchored position; a 3D effect keeps its local place.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&own)) rect->SetAnchoredPosition({});
  }
  for (const auto& [ps, loop] : systems) {
    if (*ps) (*ps)->loop = loop;
  }
  effect.SetActive(true);
  // All systems are stopped before the first one starts, so those already running begin again
  // together with the rest.
  for (const auto& system : systems) {
    if (*system.first) (*system.first)->Stop();
  }
  for (const auto& system : systems) {
    if (*system.first) (*system.first)->Play();
  }
}

void EffectPlayback::Stop(
    Engine::GameObject& effect,
    std::initializer_list<const Engine::Ref<Engine::ParticleSystem>*> systems) {
  for (const auto* ps : systems) {
    if (*ps) (*ps)->Stop();
  }
  effect.SetActive(false);
}

}  // namespace CoreUI
