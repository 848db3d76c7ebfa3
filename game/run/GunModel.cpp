/*
 * Shows the gun model chosen for one type, keeps the collider that fits it, and plays the recoil.
 * SpawnBody has to run first, because ShowMyCollider and HideMyCollider act on the collider it
 * remembers and do nothing without one.
 */
#include "game/run/GunModel.h"

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataBaseManager.h"
#include "game/run/ModelAddresses.h"

namespace GamePlay {

void GunModel::SpawnBody(int type) {
  if (gunBody) {
    for (Engine::Transform* child : gunBody->Children()) {
      GetGameObject().GetWorld().Destroy(child->GetGameObject());
    }
  }
  const int n = DataCore::DataBaseManager::Instance()->GetIndexOfChoosedGun(type);
  if (gunBody) {
    if (Engine::GameObject* model =
            Engine::Resources::Instantiate(ModelAddresses::GunModelPath(type, n), gunBody.Get())) {
      Engine::Transform& m = model->GetTransform();
      m.SetLocalPosition(glm::vec3(0.0f));
      m.SetLocalEulerAngles(glm::vec3(0.0f));
      m.SetLocalScale(glm::vec3(1.0f));
      model->SetActive(true);
    }
  }
  for (int k = 0; k < GUNS_PER_TYPE; ++k) {
    // Gun 3 enables colliders[2] and disables the others.
    if (colliders[k]) colliders[k]->SetActive(k == DataCore::GunData::EntryOfIndex(n));
  }
  myCollider = colliders.at(DataCore::GunData::EntryOfIndex(n));
}

void GunModel::PlayAnim(float durationTime) {
  Engine::Transform& t = GetTransform();
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  // Kick and return share what the first delay leaves: for 0.2 s, half is 0.085, the kick runs
  // from 0.03 to 0.115 and the return from there to 0.2.
  const float half = (durationTime - RECOIL_DELAY) * 0.5f;
  Engine::Tweens::LocalRotate(t, glm::vec3(RECOIL_ANGLE, 0.0f, 0.0f), half)
      .SetDelay(RECOIL_DELAY)
      .SetEase(Engine::Ease::OutCubic);
  Engine::Tweens::LocalRotate(t, glm::vec3(0.0f), half)
      .SetDelay(half + RECOIL_DELAY)
      .SetEase(Engine::Ease::InCubic);
}

void GunModel::ShowMyCollider() {
  if (myCollider) myCollider->SetActive(true);
}

void GunModel::HideMyCollider() {
  if (myCollider) myCollider->SetActive(false);
}

}  // namespace GamePlay
