#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace GamePlay {

class EnemyController;

/// The body of an enemy: takes the bullets and meets the gun row.
class EnemyBodyModel : public Engine::Component {
 public:
  /// The enemy this body belongs to.
  Engine::Ref<EnemyController> controller;

  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
