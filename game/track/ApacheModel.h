#pragma once

#include "engine/core/Component.h"

namespace GamePlay {

/// The helicopter of some enemy blocks: bullets cannot harm it, and the gun row reaching it ends
/// the run with the win screen.
class ApacheModel : public Engine::Component {
 public:
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
