/*
 * Sorts what touches the body by tag: a bullet is hidden, costs the enemy health and is handed
 * back, while a gun reports an impact to the hand and sets off the punch.
 */
#include "game/track/EnemyBodyModel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/run/FlyingBullet.h"
#include "game/track/EnemyController.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void EnemyBodyModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (other.CompareTag("FlyingBullet")) {
    TrackLinks::PlaySound("Shoot");
    TrackLinks::Vibrate();
    Engine::GameObject& bulletGO = other.GetGameObject();
    bulletGO.SetActive(false);
    auto* bullet = bulletGO.GetComponent<FlyingBullet>();
    // A bullet object without a FlyingBullet counts as 0, which HealthLoss ignores.
    if (controller) controller->HealthLoss(bullet ? bullet->myDamage : 0);
    TrackLinks::ReturnFlyingBullet(bulletGO);
    return;
  }
  if (!other.CompareTag("Gun")) return;
  if (HandController* hand = TrackLinks::Hand()) hand->OnEnemyImpact();
  if (controller) controller->Punch();
}

}  // namespace GamePlay
