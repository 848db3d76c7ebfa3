/*
 * Moves the camera rig with one long-lived follow tween, and with separate tweens for the loading
 * and shooting views. start_follow records the offset and builds the follow tween, and Update
 * gives that tween a new end value each frame while is_active is set. The other views are tweened
 * in local space, so the camera's own moves add to the rig's.
 */
#include "game/run/CamFollow.h"

#include "engine/tween/Tweens.h"

void CamFollow::start_follow() {
  if (tween.IsActive()) tween.Kill();
  Engine::Transform& rig = GetTransform();
  const glm::vec3 aim = target ? target->Position() : rig.Position();
  ofsset = rig.Position() - aim;
  // Auto-kill is off so that Update can still retarget the tween after it completes.
  tween = Engine::Tweens::Move(rig, aim + ofsset, speed_cam).SetEase(ease).SetAutoKill(false);
  is_active = true;
}

void CamFollow::stop_follow() {
  is_active = false;
}

void CamFollow::SetDefaultCam() {
  Engine::Transform& rig = GetTransform();
  rig.SetLocalPosition(glm::vec3(0.0f));
  rig.SetLocalEulerAngles(glm::vec3(0.0f));
  if (camTrans) {
    camTrans->SetLocalPosition(RUNNING_CAM_POS);
    camTrans->SetLocalEulerAngles(RUNNING_CAM_ROT);
  }
}

void CamFollow::ResetPosX(float time) {
  stop_follow();
  Engine::Transform& rig = GetTransform();
  // Older tweens would write the same position, so they go first.
  Engine::Tweens::Kill(rig);
  if (target) Engine::Tweens::Kill(*target);
  Engine::Tweens::LocalMoveX(rig, PUSH_MAGAZINE_RIG_X, time);
  if (camTrans) Engine::Tweens::LocalRotate(*camTrans, pushMagazineRot, time);
}

void CamFollow::MoveCamTrans(int index, float time) {
  if (!camTrans) return;
  Engine::Transform* cam = camTrans.Get();
  const glm::vec3 end = endMagazinePos.at(index);
  // The glide waits for completion because both tweens move the same position: with time 0.5 the
  // close-up takes 0.9 s.
  Engine::Tweens::LocalMove(*cam, beginMagazinePos.at(index), BEGIN_MAGAZINE_TIME)
      .OnComplete([cam, end, time] { Engine::Tweens::LocalMove(*cam, end, time); });
}

void CamFollow::SetShootingCamTrans(float time) {
  Engine::Transform& rig = GetTransform();
  Engine::Tweens::Kill(rig);
  if (target) Engine::Tweens::Kill(*target);
  Engine::Tweens::LocalMoveX(rig, 0.0f, time);
  if (target) Engine::Tweens::LocalMoveX(*target, 0.0f, time);
  if (camTrans) {
    Engine::Tweens::LocalRotate(*camTrans, SHOOTING_CAM_ROT, time);
    Engine::Tweens::LocalMove(*camTrans, SHOOTING_CAM_POS, time);
  }
}

void CamFollow::Update() {
  if (!is_active || !target) return;
  tween.ChangeEndValue(target->Position() + ofsset, true);
}
