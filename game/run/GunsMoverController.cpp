/*
 * Arranges the row of guns and fires them. SetDefaultGuns loads the chosen models and puts the
 * guns back under gunsPool, ShowDefaultGuns spreads them out, and SetupShootingGuns draws the
 * first ones into an even row. LoopShoot then runs one coroutine per gun, and each shot takes a
 * pooled bullet, sets its damage, places it on the muzzle and hands it to FlyingBullet::Init.
 * Delayed callbacks that need the row hold it by Ref and end quietly if it has been destroyed.
 */
#include "game/run/GunsMoverController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/data/DataBaseManager.h"
#include "game/run/FlyingBullet.h"
#include "game/run/GunModel.h"
#include "game/run/HandController.h"
#include "game/sound/SoundManager.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/UIManager.h"

namespace GamePlay {
namespace {

int ChosenGun(int type) {
  return DataCore::DataBaseManager::Instance()->GetIndexOfChoosedGun(type);
}

HandController* Hand() {
  return HandController::instance.Get().Get();
}

// Delayed actions run on the UI manager so that they outlive whoever asked; without one (a bare
// test scene) they run at once.
void Later(float seconds, Engine::Callback<void()> act) {
  if (CoreUI::UIManager* ui = CoreUI::UIManager::Instance.Get().Get()) {
    ui->StartDelayAction(seconds, std::move(act));
  } else if (act) {
    act();
  }
}

}  // namespace

// Centres the row on x = 0. With distance 2, three guns stand at -2, 0 and 2, and four at -3, -1,
// 1 and 3.
float GunsMoverController::RowPositionX(int k, int amount, float distance) noexcept {
  const int half = amount / 2;
  const float start = amount % 2 != 0 ? -static_cast<float>(half) * distance
                                      : -distance / 2.0f - static_cast<float>(half - 1) * distance;
  return start + static_cast<float>(k) * distance;
}

void GunsMoverController::SetDefaultGuns() {
  for (int i = 0; i < GUN_SLOTS; ++i) {
    Engine::Transform* gun = guns[i].Get();
    if (!gun) continue;
    // SetupShootingGuns may have moved this gun out of gunsPool, so the parent is restored before
    // the local pose is cleared.
    gun->SetParent(gunsPool.Get(), true);
    gun->SetLocalPosition(glm::vec3(0.0f));
    gun->SetLocalEulerAngles(glm::vec3(0.0f));
    if (GunModel* model = gun->GetGameObject().GetComponent<GunModel>())
      model->SpawnBody(DataCore::GunData::TypeOfSlot(i));
  }
  if (gunsPool) {
    gunsPool->SetParent(&GetTransform(), true);
    gunsPool->SetLocalPosition(glm::vec3(0.0f));
    gunsPool->SetLocalEulerAngles(glm::vec3(0.0f));
    gunsPool->SetLocalScale(glm::vec3(1.0f));
  }
}

void GunsMoverController::ShowDefaultGuns() {
  // One choice shifts the whole row: gun 5 of type 3 selects the wide positions for every slot.
  const bool wide = ChosenGun(3) == 5;
  HandController* hand = Hand();
  for (int i = 0; i < GUN_SLOTS; ++i) {
    Engine::Transform* gun = guns[i].Get();
    if (!gun) continue;
    const float x = wide ? WIDE_GUN_POSX[i] : DEFAULT_GUN_POSX[i];
    gun->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
    gun->SetLocalScale(glm::vec3(DEFAULT_GUN_SCALE[i]));
    // The hand gets each gun's shift from its default x, which is 0 unless the wide row is used.
    if (hand) hand->distanceDefaultGun[i] = gun->LocalPosition().x - DEFAULT_GUN_POSX[i];
  }
}

void GunsMoverController::GunMoveUp(int index, float duration, bool isPlaySound) {
  Engine::Transform* gun = guns.at(index).Get();
  if (!gun) return;
  // The gun returns to the height it has now, so it must be at rest when this is called.
  gunPosY[index] = gun->LocalPosition().y;
  const float down = gunPosY[index];
  Engine::Tweens::LocalMoveY(*gun, down + GUN_MOVE_UP, duration)
      .SetEase(Engine::Ease::OutQuad)
      .OnComplete([gun, down, duration, isPlaySound] {
        Engine::Tweens::LocalMoveY(*gun, down, duration).SetEase(Engine::Ease::OutQuad);
        if (isPlaySound) {
          // The sound comes two thirds of the way down: with duration 0.3, that is 0.2 s after the
          // top and 0.5 s after the call.
          Later(duration * 2.0f / 3.0f, [] {
            if (auto* sound = CoreSound::SoundManager::Instance()) sound->Play("Pick_Gun");
          });
        }
      });
}

Engine::Transform* GunsMoverController::GetMagazinesPool() const {
  return magazinesPool.Get();
}

Engine::Transform* GunsMoverController::GetMagazinePoint(int index) const {
  // The entry follows the gun chosen for the slot's type, so gun 4 reads arr[3].
  const int entry =
      DataCore::GunData::EntryOfIndex(ChosenGun(DataCore::GunData::TypeOfSlot(index)));
  return arrayMagazineTrans.at(index).arr.at(entry).trans.Get();
}

Engine::Transform* GunsMoverController::GetGunTranform(int index) const {
  return guns.at(index).Get();
}

void GunsMoverController::SetupShootingGuns(int amount, float distance, Action act) {
  // Guns left out of the shooting row leave gunsPool with their world pose kept, so moving the
  // pool no longer carries them.
  for (int i = amount; i < GUN_SLOTS; ++i) {
    if (guns[i]) guns[i]->SetParent(&GetTransform(), true);
  }
  for (int k = 0; k < amount && k < GUN_SLOTS; ++k) {
    Engine::Transform* gun = guns[k].Get();
    if (!gun) continue;
    const glm::vec3 p = gun->LocalPosition();
    Engine::Tweens::LocalMove(
        *gun, glm::vec3(RowPositionX(k, amount, distance), p.y, p.z + SHOOTING_FORWARD),
        SHOOTING_SETUP_TIME);
    Engine::Tweens::Scale(*gun, glm::vec3(1.0f), SHOOTING_SETUP_TIME);
  }
  Later(FILL_POOLS_DELAY, [amount] {
    if (ObjectPoolingController* pools = ObjectPoolingController::instance.Get().Get()) {
      // The pool expects the last slot's index, not a count: three guns pass 2.
      pools->SpawnFylingBullet(amount - 1);
    }
  });
  // Stored before Later is called, because without a UI manager the callback runs at once and
  // takes the action from this member.
  setupAction_ = std::move(act);
  Later(SETUP_ACTION_DELAY, [row = Engine::Ref<GunsMoverController>(this), amount] {
    GunsMoverController* self = row.Get();
    if (!self) return;
    for (int k = 0; k < amount && k < GUN_SLOTS; ++k) {
      // A tween still running would work against whatever the action does with the guns next.
      if (self->guns[k]) Engine::Tweens::Kill(*self->guns[k]);
    }
    // Moved to a local first, so the action may call SetupShootingGuns again without replacing the
    // callable that is running.
    const Action done = std::move(self->setupAction_);
    if (done) done();
  });
}

void GunsMoverController::Shoot(int index) {
  ObjectPoolingController* pools = ObjectPoolingController::instance.Get().Get();
  Engine::GameObject* bullet = pools ? pools->GetFlyingBullet(index) : nullptr;
  HandController* hand = Hand();
  Engine::Transform* gun = guns.at(index).Get();
  if (!bullet || !hand || !gun) return;
  FlyingBullet* flying = bullet->GetComponent<FlyingBullet>();
  GunModel* model = gun->GetGameObject().GetComponent<GunModel>();
  if (!flying || !model) return;
  flying->myDamage = hand->GetDamage(index);
  const int entry =
      DataCore::GunData::EntryOfIndex(ChosenGun(DataCore::GunData::TypeOfSlot(index)));
  Engine::Transform* muzzle = model->barrelPoints.at(entry).Get();
  if (!muzzle) return;
  muzzle->SetLocalScale(glm::vec3(1.0f));
  Engine::Transform& t = bullet->GetTransform();
  // The muzzle is the parent just long enough to give the bullet its position and direction; Init
  // moves it on to the flight parent.
  t.SetParent(muzzle, true);
  t.SetLocalEulerAngles(glm::vec3(0.0f));
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
  flying->Init();
  // Activation comes last, so the bullet is not shown before its pose and damage are set.
  bullet->SetActive(true);
}

// `index` is the last slot to fire, so 2 starts slots 0, 1 and 2. A further call adds loops to
// those still running.
void GunsMoverController::LoopShoot(int index) {
  for (int i = 0; i <= index && i < GUN_SLOTS; ++i)
    StartCoroutine(LoopShootCorou(i), "LoopShoot");
}

Engine::Routine GunsMoverController::LoopShootCorou(int index) {
  while (true) {
    HandController* hand = Hand();
    // Read anew on each pass, so a changed fire rate counts from the next shot. Without a hand the
    // delay is 0 and the gun waits.
    const float d = hand ? hand->GetDelayShooting(index) : 0.0f;
    // Fire-rate boards below zero can bring the multiplier to 0 or less: a rate of zero or
    // less fires nothing, so the gun holds fire until the multiplier is positive again.
    if (!(d > 0.0f) || !std::isfinite(d)) {
      // Yielding for a frame keeps this branch from looping forever within one frame.
      co_await Engine::NextFrame{};
      continue;
    }
    Shoot(index);
    if (guns[index]) {
      if (GunModel* model = guns[index]->GetGameObject().GetComponent<GunModel>()) {
        // Recoil and wait share the same delay, so the gun is level again when the next shot is
        // due.
        model->PlayAnim(d);
      }
    }
    co_await Engine::Seconds{d};
  }
}

void GunsMoverController::GunsCloser(int amount, float distance, Action act) {
  for (int k = 0; k < amount && k < GUN_SLOTS; ++k) {
    if (guns[k]) {
      Engine::Tweens::LocalMoveX(*guns[k], RowPositionX(k, amount, distance), CLOSER_TIME);
    }
  }
  // Without an action, one still pending from an earlier call is kept and runs at its own time.
  if (!act) return;
  closerAction_ = std::move(act);
  Later(CLOSER_ACTION_DELAY, [row = Engine::Ref<GunsMoverController>(this)] {
    GunsMoverController* self = row.Get();
    if (!self) return;
    const Action done = std::move(self->closerAction_);
    if (done) done();
  });
}

void GunsMoverController::ShowGunsCollider(int index) {
  for (int i = 0; i <= index && i < GUN_SLOTS; ++i) {
    if (!guns[i]) continue;
    if (GunModel* model = guns[i]->GetGameObject().GetComponent<GunModel>()) {
      model->ShowMyCollider();
    }
  }
}

// Guns after `index` keep their collider state, so hiding needs an index at least as high as the
// one used for showing.
void GunsMoverController::HideGunsCollider(int index) {
  for (int i = 0; i <= index && i < GUN_SLOTS; ++i) {
    if (!guns[i]) continue;
    if (GunModel* model = guns[i]->GetGameObject().GetComponent<GunModel>()) {
      model->HideMyCollider();
    }
  }
}

}  // namespace GamePlay
