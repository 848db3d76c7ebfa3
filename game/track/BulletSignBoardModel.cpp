#include "game/track/BulletSignBoardModel.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void BulletSignBoardModel::Init(int amount, glm::vec3 localPosition) {
  bullet = amount;
  if (myTxt) myTxt->text = "+" + std::to_string(amount);
  Engine::Transform& t = GetTransform();
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalPosition(localPosition);
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  GetGameObject().SetActive(true);
}

void BulletSignBoardModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (!other.CompareTag("Hand")) return;
  HandController* hand = TrackLinks::Hand();
  if (!hand || hand->isFullBullets) return;
  GetGameObject().SetActive(false);
  // The visual bullets are half the bonus, at least one; the bonus itself is paid in full.
  hand->FakeBulletsEffect(std::max(1, bullet / 2), bullet, &GetGameObject());
}

}  // namespace GamePlay
