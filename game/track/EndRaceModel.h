#pragma once

#include "engine/core/Component.h"

namespace GamePlay {

/// The finish line after the enemy block: the guns close up there, once per track build.
class EndRaceModel : public Engine::Component {
 public:
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
