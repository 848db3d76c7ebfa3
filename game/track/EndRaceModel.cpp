/*
 * Answers the first gun to touch the line: it switches off its own collider, then has the hand
 * draw the guns together.
 */
#include "game/track/EndRaceModel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void EndRaceModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (!other.CompareTag("Gun")) return;
  if (auto* col = GetGameObject().GetComponent<Engine::BoxCollider>()) col->SetEnabled(false);
  if (HandController* hand = TrackLinks::Hand()) hand->GunsCloser(nullptr);
}

}  // namespace GamePlay
