/*
 * Carries a fired bullet forward and times its return to the pool. Init starts the flight, Update
 * advances it, and OnDisable clears the state, so a bullet switched off early stays still until
 * the next Init.
 */
#include "game/run/FlyingBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/run/HandController.h"
#include "game/track/ObjectPoolingController.h"

namespace GamePlay {

void FlyingBullet::Init() {
  StopAllCoroutines();
  Engine::Transform& t = GetTransform();
  HandController* hand = HandController::instance.Get().Get();
  // The world pose is kept, so the bullet starts at the muzzle but travels along the new parent's
  // z axis.
  t.SetParent(hand ? hand->flyingBulletsTrans.Get() : nullptr, true);
  t.SetLocalScale(glm::vec3(1.0f));
  isFlying = true;
  coutTimeAutoHide = 0.0f;
}

void FlyingBullet::Update() {
  if (!isFlying) return;
  coutTimeAutoHide += Engine::Time::deltaTime();
  HandController* hand = HandController::instance.Get().Get();
  // Without a hand the bullet stands still, yet it still times out.
  const float speed = hand ? hand->flyingBulletSpeed : 0.0f;
  Engine::Transform& t = GetTransform();
  glm::vec3 p = t.LocalPosition();
  p.z += speed * Engine::Time::smoothDeltaTime();
  t.SetLocalPosition(p);
  if (coutTimeAutoHide >= AUTO_HIDE_TIME) {
    isFlying = false;
    if (ObjectPoolingController* pools = ObjectPoolingController::instance.Get().Get()) {
      pools->FlyingBulletMoveIntoPool(GetGameObject());
    } else {
      GetGameObject().SetActive(false);
    }
  }
}

void FlyingBullet::OnDisable() {
  isFlying = false;
  coutTimeAutoHide = 0.0f;
}

}  // namespace GamePlay
