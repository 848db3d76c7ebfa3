#include "game/track/ApacheModel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void ApacheModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (other.CompareTag("FlyingBullet")) {
    TrackLinks::PlaySound("Shoot");
    TrackLinks::Vibrate();
    other.GetGameObject().SetActive(false);
    TrackLinks::ReturnFlyingBullet(other.GetGameObject());
    return;
  }
  if (!other.CompareTag("Gun")) return;
  HandController* hand = TrackLinks::Hand();
  // Every gun of the row touches the helicopter in the same physics step; the run ends once.
  if (!hand || !hand->game_run) return;
  hand->StopRun();
  if (CoreUI::UIManager* ui = TrackLinks::UI()) ui->SpawnWinScreen(hand->totalBullets);
}

}  // namespace GamePlay
