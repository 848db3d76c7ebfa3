/*
 * Passes a gun's touch on to the enemy, whose Disappear hides this drop and pays out.
 */
#include "game/track/EnemyMoneyModel.h"

#include "engine/physics/BoxCollider.h"
#include "game/track/EnemyController.h"

namespace GamePlay {

void EnemyMoneyModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (!other.CompareTag("Gun")) return;
  if (controller) controller->Disappear();
}

}  // namespace GamePlay
