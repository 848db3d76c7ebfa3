/*
 * Drives one run of the game from the player's hand: it resets the run, moves and steers the hand
 * each frame, fills magazines from pickups and finally turns the filled ones into a firing gun
 * row. Start leads to Init, which resets state before the map is built; StartRun then sets the
 * flags that Update's movement reads. Pickups are counted twice on purpose: credited to
 * totalBullets at once, and added to amountBullet after their flight has been shown.
 * StopAtReloadZone turns the credited count into a final gunIndex and starts a chain of routines
 * and tweens that ends with movement and firing switched on. gunIndex and magazines are the state
 * shared by filling, loading and shooting, both indexed by gun slot.
 */
#include "game/run/HandController.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Animator.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "game/data/CONFIG.h"
#include "game/data/DataBaseManager.h"
#include "game/run/BulletsInMagazines.h"
#include "game/run/CamFollow.h"
#include "game/run/GunsMoverController.h"
#include "game/run/MagazineController.h"
#include "game/run/ModelAddresses.h"
#include "game/services/SDKManager.h"
#include "game/sound/SoundManager.h"
#include "game/track/FreeBulletModel.h"
#include "game/track/MapController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/SingleVFXController.h"
#include "game/ui/UIManager.h"

namespace {

// Magazines and guns.
constexpr float MAGAZINE_MOVE_TIME = 0.5f;
constexpr float RELOAD_ANIM_TIME = 0.42f;
// The visual bullets of a sign board: a row centred on the magazine, sent 0.1 s apart.
constexpr float FAKE_BULLET_SPACING = 0.12f;
constexpr float FAKE_BULLET_INTERVAL = 0.1f;
constexpr float FAKE_BULLET_Y = -0.1f;
constexpr float FAKE_BULLET_Z = 0.2f;
constexpr float FAKE_BONUS_DELAY = 0.35f;
// The punch of an enemy: back 1 along the track in one jump.
constexpr float IMPACT_BACK = 1.0f;
constexpr float IMPACT_JUMP_POWER = 0.65f;
constexpr float IMPACT_JUMP_TIME = 0.8f;
// Loading the guns at the reload zone.
constexpr float WAIT_TO_SHOW_GUNS = 0.25f;
constexpr float LOADING_CAM_TURN_TIME = 0.4f;
constexpr float LOADING_CAM_GLIDE_TIME = 0.5f;
constexpr float MAGAZINE_WAIT_BEFORE_PUSH = 0.4f;
constexpr float MAGAZINE_TURN_TIME = 0.5f;
constexpr float MAGAZINE_SPECIAL_PATH_TIME = 1.0f;
constexpr float MAGAZINE_INSERT_TIME = 0.25f;
constexpr float MAGAZINE_PUSH_TIME = 0.5f;
constexpr float GUN_POP_UP_TIME = 0.5f;
// Must outlast the longest insertion: the special path takes 1.0 + 0.25 = 1.25 s and a gun's rise
// and fall 0.5 + 0.5 = 1.0 s, so 1.3 s lets both end before the next magazine starts.
constexpr float MAGAZINE_NEXT_WAIT = 1.3f;
constexpr float LOADING_FINISH_WAIT = 0.05f;
constexpr float SHOOTING_MOVE_TIME = 0.5f;
constexpr float HAND_FORWARD_AFTER_LOADING = 1.0f;
constexpr float RIG_FORWARD_AFTER_LOADING = 2.4f;
constexpr float SHOOTING_ROW_DISTANCE = 0.2f;
constexpr float CLOSER_ROW_DISTANCE = 0.09f;
// Added to the gun's world position to get the point a special magazine passes before it drops to
// its entry point.
constexpr glm::vec3 RIGHT_PATH_OFFSET{-0.2f, 0.5f, 0.35f};
constexpr glm::vec3 HIGH_PATH_OFFSET{0.0f, 1.0f, 0.0f};

DataCore::DataBaseManager& Data() {
  return *DataCore::DataBaseManager::Instance();
}

// May be null; callers test the result before use.
GamePlay::ObjectPoolingController* Pools() {
  return GamePlay::ObjectPoolingController::instance.Get().Get();
}

}  // namespace

// Allocated once and not deleted here, so the holder is not destroyed with the other statics at
// program exit.
Engine::ClassWide<Engine::Ref<HandController>>& HandController::instance =
    *new Engine::ClassWide<Engine::Ref<HandController>>();

void HandController::Awake() {
  instance = Engine::Ref<HandController>(this);
}

void HandController::Start() {
  // The camera stays still while the hand is reset; SetDefaultPropertises starts the follow again
  // once the hand is back at its origin.
  if (camFollower) camFollower->stop_follow();
  Init();
}

void HandController::Update() {
  player_movements();
}

void HandController::Init() {
  SetDefaultPropertises();
  if (hand) hand->SetActive(true);
  if (upgardeVFX) upgardeVFX->GetGameObject().SetActive(false);
  DataCore::DataBaseManager& data = Data();
  int level = data.GetCurrentLevel();
  // Past the last numbered level the track comes from the stored data index, while the level
  // number itself is left alone.
  if (level > CONFIG::AMOUNT_LEVEL) level = data.GetDataLevelIndex();
  if (map) map->SetupMap(data.GetFixedLevelData(level));
}

void HandController::SetDefaultPropertises() {
  speed_player = DEFAULT_SPEED_PLAYER;
  horizontal_speed = DEFAULT_HORIZONTAL_SPEED;
  mulAttackSpeed = DEFAULT_MUL_ATTACK_SPEED;
  flyingBulletSpeed = DEFAULT_FLYING_BULLET_SPEED;
  amountBullet = 0;
  // Has to be -1 before SetBulletText(0) below: that call then finds slot 0 not yet opened, sets
  // gunIndex to 0 and writes the label as 0 out of slot 0's capacity.
  gunIndex = -1;

  // Comes before SetBulletText, which draws into the magazines vector filled here.
  SetDefaultMagazines();
  SetDefaultGuns();
  SetBulletText(amountBullet);

  isFullBullets = false;
  totalBullets = 0;
  MAX_BULLLETS = CONFIG::TOTAL_MAGAZINE_CAPACITY;

  currentDelayShootings = delayShootingsDefault;
  currentBulletDmg = bulletDmgDefault;

  // The hand and its body are placed before the camera is reset and set to follow, so the follow
  // starts from the new pose.
  GetTransform().SetLocalPosition(glm::vec3(0.0f));
  if (colider) colider->SetLocalPosition(COLIDER_START_POS);

  if (camFollower) {
    camFollower->SetDefaultCam();
    camFollower->start_follow();
  }

  isBlockControl = false;
  if (canvasGO) canvasGO->SetActive(true);
}

void HandController::StartRun() {
  Go();
}

void HandController::StopRun() {
  Halt(true);
  StopShooting();
}

void HandController::StopAtReloadZone() {
  Halt(true);
  DelayToShowGuns();
}

void HandController::MarkMapSpawned() {
  isSpawnMapCompleted = true;
}

// Leaves running tweens and firing loops alone; callers that need those stopped do it themselves.
void HandController::Halt(bool stopCamera) {
  game_run = false;
  isBlockControl = true;
  if (stopCamera && camFollower) camFollower->stop_follow();
}

// Does not restart the camera follow. After Halt(true) the caller has to do that, as the loading
// sequence does before it calls this.
void HandController::Go() {
  game_run = true;
  isBlockControl = false;
}

void HandController::ClearMap() {
  if (map) map->ClearMap();
}

float HandController::GetDelayShooting(int index) const {
  // With the limits of 0.1 and 4 on the multiplier, slot 0's base 0.6 s ranges from 6 s down to
  // 0.15 s. An index outside 0 to 4 throws from at().
  return currentDelayShootings.at(index) / mulAttackSpeed;
}

int HandController::GetDamage(int index) const {
  return currentBulletDmg.at(index);
}

void HandController::IncreaseMulAttackSpeed(int value) {
  if (mulAttackSpeed >= MAX_MUL_ATTACK_SPEED) return;
  // The cast comes before the divisions because 30 / 3 / 100 in whole numbers is 0; as floats it
  // gives 0.1. A value of -30 takes 1.0 down to 0.9.
  mulAttackSpeed = std::clamp(mulAttackSpeed + static_cast<float>(value) / 3.0f / 100.0f,
                              MIN_MUL_ATTACK_SPEED, MAX_MUL_ATTACK_SPEED);
}

void HandController::IncreaseDamage(int amount) {
  for (int& damage : currentBulletDmg) {
    // Summed in 64 bits so that a large amount cannot overflow int before the clamp. For example,
    // -15 on the base damages turns 10 into -5, held at 1, and 30 into 15.
    const long long raised = static_cast<long long>(damage) + amount;
    damage = static_cast<int>(std::clamp<long long>(raised, MIN_BULLET_DAMAGE, INT_MAX));
  }
}

void HandController::StopShooting() {
  if (guns) guns->StopAllCoroutines();
}

void HandController::UpgradeVFX() {
  if (upgardeVFX) upgardeVFX->Play(nullptr, false);
}

void HandController::OnEnemyImpact() {
  Engine::Transform& self = GetTransform();
  // Drops a movement still running on the hand, so that two tweens do not pull at its position and
  // the jump starts from where it is now.
  Engine::Tweens::Kill(self);
  // The camera keeps following through the punch; only motion and steering stop.
  Halt(false);
  if (guns) guns->HideGunsCollider(gunIndex);
  glm::vec3 back = self.LocalPosition();
  back.z -= IMPACT_BACK;
  Engine::Tweens::LocalJump(self, back, IMPACT_JUMP_POWER, 1, IMPACT_JUMP_TIME).OnComplete([this] {
    // Colliders come back only at the end of the jump, so the guns cannot touch the same enemy
    // again on the way back.
    if (guns) guns->ShowGunsCollider(gunIndex);
    Go();
  });
}

void HandController::player_movements() {
  if (!game_run) return;
  Engine::Transform& self = GetTransform();
  const float frameTime = Engine::Time::smoothDeltaTime();
  self.SetPosition(self.Position() +
                   self.TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f)) * speed_player * frameTime);
  // Checked after the forward step, so blocking control alone still lets the hand run on.
  if (isBlockControl) return;
  // Taking the press point on the first frame makes the first drag distance zero, so the body does
  // not leap to the finger.
  if (Engine::Input::GetMouseButtonDown(0)) presspos = Engine::Input::mousePosition();
  if (Engine::Input::GetMouseButton(0) && !isBlockControl && colider) {
    actualpos = Engine::Input::mousePosition();
    const glm::vec3 body = colider->Position();
    // Steering is relative: a drag of 40 pixels in a frame of 1/60 s adds 40 / 60 * 0.15 = 0.1 to
    // x. From 0.6 that would be 0.7, which the clamp holds at 0.65.
    float x = body.x + (actualpos.x - presspos.x) * frameTime * horizontal_speed;
    x = std::clamp(x, -STEER_LIMIT_X, STEER_LIMIT_X);
    colider->SetPosition(glm::vec3(x, body.y, body.z));
    // Moving the reference point each frame also drops any drag beyond the limit, so the body
    // answers at once when the finger turns back.
    presspos = actualpos;
  }
}

// ---- Ammunition and magazines ----

void HandController::SetDefaultMagazines() {
  magazines.clear();
  for (ArrayMagazineControllerData& slot : magazineDatas) {
    for (MagazineControllerData& entry : slot.arr) {
      GamePlay::MagazineController* magazine = entry.controller.Get();
      if (!magazine) continue;
      Engine::Transform& t = magazine->GetTransform();
      // Loading hangs magazines under the guns, so a new run has to bring them back to their own
      // parent before resetting the local pose.
      t.SetParent(magazinesTrans.Get());
      t.SetLocalPosition(glm::vec3(0.0f));
      t.SetLocalEulerAngles(glm::vec3(0.0f));
      t.SetLocalScale(glm::vec3(1.0f));
      magazine->HideAllBullets();
      magazine->GetGameObject().SetActive(false);
    }
  }
  DataCore::DataBaseManager& data = Data();
  for (int s = 0; s < GUN_SLOTS; ++s) {
    const DataCore::GunData chosen =
        DataCore::GunData::FromSlot(s, data.GetIndexOfChoosedGun(DataCore::GunData::TypeOfSlot(s)));
    const MagazineControllerData& d = magazineDatas[s].arr.at(chosen.Entry());
    // Pushed even when the reference is empty, so that the vector's index stays equal to the gun
    // slot; users of the vector test the entry.
    magazines.push_back(d.controller);
    GamePlay::MagazineController* magazine = d.controller.Get();
    if (!magazine) continue;
    // Relies on the magazine having at least two children, the second being the holder of its
    // model. The old model is destroyed before the chosen gun's one is created there.
    Engine::Transform& holder = magazine->GetTransform().GetChild(1);
    for (Engine::Transform* child : holder.Children()) {
      magazine->GetGameObject().GetWorld().Destroy(child->GetGameObject());
    }
    if (Engine::GameObject* model = Engine::Resources::Instantiate(
            ModelAddresses::MagazinePath(chosen.type, d.index), &holder)) {
      Engine::Transform& m = model->GetTransform();
      m.SetLocalPosition(glm::vec3(0.0f));
      m.SetLocalEulerAngles(glm::vec3(0.0f));
      m.SetLocalScale(glm::vec3(1.0f));
      model->SetActive(true);
    }
  }
  // Only the first magazine is visible at the start; the others are activated when filling reaches
  // them.
  if (!magazines.empty() && magazines[0]) magazines[0]->GetGameObject().SetActive(true);
}

// Takes the run's total, not an increment, and subtracts one capacity after another until the rest
// fits. With capacities 10 and 20, a total of 15 leaves slot 0 full and puts 5 in slot 1, labelled
// 5/20. A total of exactly 10 already opens slot 1 with 0/20, which DelayToShowGuns has to allow
// for.
void HandController::SetBulletText(int amount) {
  const auto label = [this](int count, int capacity) {
    if (bulletsTxt) bulletsTxt->text = std::to_string(count) + "/" + std::to_string(capacity);
  };
  const auto show = [this](int index, int count) {
    if (index >= 0 && index < static_cast<int>(magazines.size()) && magazines[index]) {
      magazines[index]->ShowBullets(count);
    }
  };
  for (int i = 0; i < GUN_SLOTS; ++i) {
    const int capacity = amountBullets[i];
    if (amount < capacity) {
      label(amount, capacity);
      // The magazine is already open, so only its bullets are redrawn; gunIndex never moves back
      // in this method.
      if (gunIndex >= i) {
        show(gunIndex, amount);
        return;
      }
      if (gunIndex >= 0) show(gunIndex, amountBullets[gunIndex]);
      gunIndex = i;
      show(i, amount);
      UpdateMagazines(i);
      return;
    }
    show(i, capacity);
    if (i < static_cast<int>(magazines.size()) && magazines[i]) {
      // One large delivery can pass several slots at once, and UpdateMagazines moves only active
      // magazines, so those passed are switched on here.
      magazines[i]->GetGameObject().SetActive(true);
    }
    amount -= capacity;
  }
  // Reached when the total fills all five slots. Any surplus is not shown: the label stays at the
  // last slot's full capacity.
  gunIndex = GUN_SLOTS - 1;
  UpdateMagazines(gunIndex);
  label(amountBullets[gunIndex], amountBullets[gunIndex]);
  show(gunIndex, amountBullets[gunIndex]);
  isFullBullets = true;
  totalBullets = MAX_BULLLETS;
}

void HandController::UpdateMagazines(int currentIndex) {
  // Slot 0 has no older magazines to move aside and was made visible by SetDefaultMagazines.
  if (currentIndex < 1 || currentIndex >= static_cast<int>(magazines.size())) return;
  // Only a magazine that was still hidden grows in from scale zero; one already visible is left as
  // it is.
  if (GamePlay::MagazineController* current = magazines[currentIndex].Get();
      current && !current->GetGameObject().ActiveSelf()) {
    Engine::Transform& t = current->GetTransform();
    Engine::Tweens::Kill(t);
    t.SetLocalScale(glm::vec3(0.0f));
    t.SetLocalPosition(glm::vec3(0.0f));
    current->GetGameObject().SetActive(true);
    Engine::Tweens::Scale(t, glm::vec3(1.0f), MAGAZINE_MOVE_TIME);
  }
  for (int j = 0; j < currentIndex; ++j) {
    GamePlay::MagazineController* full = magazines[j].Get();
    if (!full || !full->GetGameObject().ActiveSelf()) continue;
    Engine::Transform& t = full->GetTransform();
    Engine::Tweens::Kill(t);
    // The newest full magazine takes entry 0: with slot 2 current, slot 1 goes to completedPos[0]
    // and slot 0 to completedPos[1].
    Engine::Tweens::LocalMove(t, completedPos[currentIndex - 1 - j], MAGAZINE_MOVE_TIME);
  }
}

void HandController::IncreaseBullett(int amount) {
  PlaySound("Reload");
  // Kept as a running total because SetBulletText distributes from slot 0 again on each call.
  amountBullet += amount;
  SetBulletText(amountBullet);
  SetReloadAnim();
  Vibrate();
}

void HandController::CountTotalBullets(int amount) {
  totalBullets += amount;
  if (totalBullets >= MAX_BULLLETS) {
    totalBullets = MAX_BULLLETS;
    // Set on credit, so loading can treat the magazines as full while the last bullets are still
    // in flight.
    isFullBullets = true;
  }
}

GamePlay::MagazineController* HandController::GetCurrentMagazine() const {
  if (magazines.empty()) return nullptr;
  // Clamped at both ends, so an index of -1 gives the first magazine. The result can still be null
  // if that entry is empty.
  const int index = gunIndex < 0 ? 0 : std::min(gunIndex, static_cast<int>(magazines.size()) - 1);
  return magazines[index].Get();
}

void HandController::FakeBulletsEffect(int amount, int bonusBullets, Engine::GameObject* boardGO) {
  // Credited before the flight starts: if the hand reaches the reload zone meanwhile,
  // DelayToShowGuns already counts these bullets.
  CountTotalBullets(bonusBullets);
  StartCoroutine(
      FakeBulletsEffectCorou(amount, bonusBullets, Engine::Ref<Engine::GameObject>(boardGO)),
      "FakeBulletsEffectCorou");
}

Engine::Routine HandController::FakeBulletsEffectCorou(int amount, int bonusBullets,
                                                       Engine::Ref<Engine::GameObject> boardGO) {
  const int half = amount / 2;
  // Centres the row for odd and even counts. Three bullets start at -0.12 and sit at -0.12, 0 and
  // 0.12; four start at -0.12 - 0.06 = -0.18 and end at 0.18.
  const float startX = amount % 2 != 0 ? -static_cast<float>(half) * FAKE_BULLET_SPACING
                                       : -static_cast<float>(half - 1) * FAKE_BULLET_SPACING -
                                             FAKE_BULLET_SPACING / 2.0f;
  for (int k = 0; k < amount; ++k) {
    // Waiting at the top keeps the rhythm even when a bullet is skipped below. Four bullets take
    // 0.3 s, so their bonus arrives 0.65 s after the start.
    if (k > 0) co_await Engine::Seconds{FAKE_BULLET_INTERVAL};
    GamePlay::ObjectPoolingController* pools = Pools();
    Engine::GameObject* bullet = pools ? pools->GetBullet() : nullptr;
    // Looked up again for each bullet, since another delivery may have opened the next magazine
    // during the wait.
    GamePlay::MagazineController* magazine = GetCurrentMagazine();
    // Costs only the visual bullet; the bonus is delivered in full after the loop, even for an
    // amount of 0.
    if (!bullet || !magazine) continue;
    Engine::Transform& t = bullet->GetTransform();
    t.SetParent(&magazine->GetTransform(), true);
    t.SetLocalPosition(glm::vec3(startX + static_cast<float>(k) * FAKE_BULLET_SPACING,
                                 FAKE_BULLET_Y, FAKE_BULLET_Z));
    bullet->SetActive(true);
    if (auto* flight = bullet->GetComponent<GamePlay::FreeBulletModel>()) flight->Moving(nullptr);
  }
  StartCoroutine(DelayFakeBonusBullet(FAKE_BONUS_DELAY, bonusBullets, boardGO),
                 "DelayFakeBonusBullet");
}

Engine::Routine HandController::DelayFakeBonusBullet(float time, int amount,
                                                     Engine::Ref<Engine::GameObject> boardGO) {
  co_await Engine::Seconds{time};
  IncreaseBullett(amount);
  GamePlay::ObjectPoolingController* pools = Pools();
  if (pools && boardGO) pools->BulletBoardMoveIntoPool(*boardGO);
}

void HandController::SetReloadAnim() {
  // An older run left alive would fire its Idle trigger in the middle of the new animation.
  if (reloadAnimCorou.IsRunning()) StopCoroutine(reloadAnimCorou);
  reloadAnimCorou = StartCoroutine(ReloadAnimCorou(), "ReloadAnimCorou");
}

Engine::Routine HandController::ReloadAnimCorou() {
  // Fetched anew for each trigger, so no animator pointer is held across the wait.
  const auto animator = [this]() -> Engine::Animator* {
    if (!hand || hand->GetTransform().ChildCount() == 0) return nullptr;
    return hand->GetTransform().GetChild(0).GetGameObject().GetComponent<Engine::Animator>();
  };
  if (Engine::Animator* a = animator()) a->SetTrigger("Reload");
  co_await Engine::Seconds{RELOAD_ANIM_TIME};
  if (Engine::Animator* a = animator()) a->SetTrigger("Idle");
}

bool HandController::IsRightToCenterMagazine(int _type, int _index) {
  return _type == 1 && _index >= 3 && _index <= 5;
}

bool HandController::IsHighToLowMagazine(int _type, int _index) {
  return (_type == 2 && _index == 4) || (_type == 3 && _index == 5);
}

// ---- Loading the guns ----

void HandController::DelayToShowGuns() {
  if (isFullBullets) {
    gunIndex = GUN_SLOTS - 1;
  } else {
    int t = totalBullets;
    for (int i = 0; i <= gunIndex && i < GUN_SLOTS; ++i)
      t -= amountBullets[i];
    // A positive rest means more was credited than these slots hold while its delivery is still
    // under way, so the current magazine counts as full.
    if (t <= 0) gunIndex -= 1;
  }
  if (gunIndex < 0) {
    const int level = Data().GetCurrentLevel();
    if (auto* ui = CoreUI::UIManager::Instance.Get().Get()) ui->SpawnLoseScreen(level);
    if (auto* sdk = QuorvaneSDK::SDKManager::Instance()) sdk->PushCompletedLevelAF(level);
    return;
  }
  StartCoroutine(WaitingToShowGuns(), "WaitingToShowGuns");
}

Engine::Routine HandController::WaitingToShowGuns() {
  co_await Engine::Seconds{WAIT_TO_SHOW_GUNS};
  StartCoroutine(PutMagazineInGun(), "PutMagazineInGun");
}

// Loads one gun after another, 0.4 + 1.3 = 1.7 s each, then hangs the row under the hand and
// starts firing. It needs gunIndex to be settled by DelayToShowGuns first, since it serves as the
// loop bound here and as the gun count at the end.
Engine::Routine HandController::PutMagazineInGun() {
  isBlockControl = true;
  if (camFollower) camFollower->stop_follow();
  if (bulletsTxt) bulletsTxt->text.clear();
  if (canvasGO) canvasGO->SetActive(false);
  if (camFollower) camFollower->ResetPosX(LOADING_CAM_TURN_TIME);
  Engine::Transform* magazinesPool = guns ? guns->GetMagazinesPool() : nullptr;
  DataCore::DataBaseManager& data = Data();

  for (int i = 0; i <= gunIndex && i < static_cast<int>(magazines.size()); ++i) {
    GamePlay::MagazineController* magazine = magazines[i].Get();
    // From here the magazine's local moves are measured in the pool's space, the one the target
    // below is given in.
    if (magazine) magazine->GetTransform().SetParent(magazinesPool, true);
    if (camFollower) camFollower->MoveCamTrans(i, LOADING_CAM_GLIDE_TIME);
    co_await Engine::Seconds{MAGAZINE_WAIT_BEFORE_PUSH};

    // Read again after the wait instead of keeping the earlier pointer across it.
    magazine = magazines[i].Get();
    Engine::Transform* point = guns ? guns->GetMagazinePoint(i) : nullptr;
    Engine::Transform* gun = guns ? guns->GetGunTranform(i) : nullptr;
    bool popUpSound = true;
    if (magazine && point && gun) {
      const int type = DataCore::GunData::TypeOfSlot(i);
      const int n = data.GetIndexOfChoosedGun(type);
      // The entry point is laid out for the default display row, so it is shifted by the gun's own
      // offset: a gun shown at -0.7 instead of -0.6 needs -0.1.
      const glm::vec3 target =
          point->LocalPosition() + glm::vec3(distanceDefaultGun[i], 0.0f, 0.0f);
      Engine::Transform& m = magazine->GetTransform();
      Engine::Tweens::LocalRotate(m, point->LocalRotation(), MAGAZINE_TURN_TIME);
      Engine::Tweens::Scale(m, point->LocalScale(), MAGAZINE_TURN_TIME);
      const bool fromRight = IsRightToCenterMagazine(type, n);
      if (fromRight || IsHighToLowMagazine(type, n)) {
        // The special path plays Pick_Gun itself on reaching the upper point, so the gun's pop-up
        // is told to stay silent and the sound is heard once.
        popUpSound = false;
        const glm::vec3 above =
            gun->Position() + (fromRight ? RIGHT_PATH_OFFSET : HIGH_PATH_OFFSET);
        Engine::Tweens::Move(m, above, MAGAZINE_SPECIAL_PATH_TIME).OnComplete([&m, target] {
          CoreSound::SoundManager::PlayOnce("Pick_Gun");
          Engine::Tweens::LocalMove(m, target, MAGAZINE_INSERT_TIME);
        });
      } else {
        Engine::Tweens::LocalMove(m, target, MAGAZINE_PUSH_TIME);
      }
    }
    if (guns) guns->GunMoveUp(i, GUN_POP_UP_TIME, popUpSound);
    co_await Engine::Seconds{MAGAZINE_NEXT_WAIT};
  }

  if (hand) hand->SetActive(false);
  for (int i = gunIndex + 1; i < static_cast<int>(magazines.size()); ++i) {
    if (magazines[i]) magazines[i]->GetGameObject().SetActive(false);
  }
  co_await Engine::Seconds{LOADING_FINISH_WAIT};

  for (int i = 0; i <= gunIndex && i < static_cast<int>(magazines.size()); ++i) {
    Engine::Transform* gun = guns ? guns->GetGunTranform(i) : nullptr;
    // Each loaded magazine now travels with its gun when the row moves and closes up.
    if (magazines[i] && gun) magazines[i]->GetTransform().SetParent(gun, true);
  }

  // Without a camera rig the sequence ends here, because the firing setup hangs on the end of the
  // rig's movement.
  if (!camFollower) co_return;
  Engine::Transform& rig = camFollower->GetTransform();
  const float z = rig.LocalPosition().z;
  camFollower->SetShootingCamTrans(SHOOTING_MOVE_TIME);
  // Both steps forward start from the rig's z: the hand's own z differs from it by what is left
  // of the rig's lag, and the row and camera are placed for the rig's.
  Engine::Tweens::LocalMoveZ(GetTransform(), z + HAND_FORWARD_AFTER_LOADING, SHOOTING_MOVE_TIME)
      .SetEase(Engine::Ease::Linear);
  Engine::Tweens::LocalMoveZ(rig, z + RIG_FORWARD_AFTER_LOADING, SHOOTING_MOVE_TIME)
      .SetEase(Engine::Ease::Linear)
      .OnComplete([this] {
        if (guns && guns->gunsPool && colider) {
          Engine::Transform& pool = *guns->gunsPool;
          // Under the steered body the guns follow the player's sideways movement; scale and
          // rotation are then reset relative to this new parent.
          pool.SetParent(colider.Get(), true);
          pool.SetLocalScale(glm::vec3(1.0f));
          pool.SetLocalEulerAngles(glm::vec3(0.0f));
        }
        // Resumed only after the rig's own tween has ended, so the two do not move the camera at
        // the same time.
        if (camFollower) camFollower->start_follow();
        if (!guns) return;
        // Takes a count, hence gunIndex + 1, while LoopShoot takes the last slot. The action runs
        // 0.53 s later, after the bullet pools are filled, so the hand moves and fires about 1.03
        // s after the step forward began.
        guns->SetupShootingGuns(gunIndex + 1, SHOOTING_ROW_DISTANCE, [this] {
          Go();
          if (guns) guns->LoopShoot(gunIndex);
        });
      });
}

// ---- The gun row ----

void HandController::SetDefaultGuns() {
  if (!guns) return;
  guns->SetDefaultGuns();
  // Runs after the reset and writes the distanceDefaultGun offsets that the loading sequence later
  // adds to its targets.
  guns->ShowDefaultGuns();
}

void HandController::GunsCloser(Action act) {
  // If there is no gun row, the action is not run at all, so a caller cannot count on it as a
  // signal.
  if (guns) guns->GunsCloser(gunIndex + 1, CLOSER_ROW_DISTANCE, std::move(act));
}

void HandController::PlaySound(const char* soundName) const {
  CoreSound::SoundManager::PlayOnce(soundName);
}

void HandController::Vibrate() {
  if (auto* ui = CoreUI::UIManager::Instance.Get().Get()) ui->Vibrate();
}
