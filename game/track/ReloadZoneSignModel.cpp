/*
 * Stops the hand at the reload zone. The trigger is switched off before the hand is told, so
 * further touches do nothing until it is enabled again.
 */
#include "game/track/ReloadZoneSignModel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void ReloadZoneSignModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (!other.CompareTag("Hand")) return;
  if (auto* col = GetGameObject().GetComponent<Engine::BoxCollider>()) col->SetEnabled(false);
  HandController* hand = TrackLinks::Hand();
  if (!hand) return;
  hand->StopAtReloadZone();
}

}  // namespace GamePlay
