#include "game/track/ApacheModel.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

// Turns `t` by `degrees` about its own `axis`.
void Turn(Engine::Transform& t, glm::vec3 axis, float degrees) {
  t.SetLocalRotation(
      glm::normalize(t.LocalRotation() * glm::angleAxis(glm::radians(degrees), axis)));
}

}  // namespace

void ApacheModel::Update() {
  const float step = rotorSpeed * Engine::Time::deltaTime();
  if (step == 0.0f) return;
  if (rotor) Turn(*rotor, {0.0f, 1.0f, 0.0f}, step);
  if (tailRotor) Turn(*tailRotor, {1.0f, 0.0f, 0.0f}, 1.5f * step);
}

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
