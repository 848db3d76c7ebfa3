#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace GamePlay {

class EnemyController;

/// The money a dead enemy leaves; the gun row driving into it collects it.
class EnemyMoneyModel : public Engine::Component {
 public:
  /// The enemy this drop belongs to.
  Engine::Ref<EnemyController> controller;

  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
