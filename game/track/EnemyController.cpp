/*
 * Carries an enemy from reset to payout. Init restores health, visibility and skin; HealthLoss
 * wears the health down and calls Defeated at 0, which swaps the body for the money drop;
 * Disappear then hides the drop and pays. The hit flash and the return from a punch finish later
 * in callbacks, which hold a Ref and test it before use.
 */
#include "game/track/EnemyController.h"

#include <algorithm>
#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/data/Extensions.h"
#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyMoneyModel.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

constexpr const char* FRESNEL = "_AdjustFresnel";
constexpr float FLASH_HALF_TIME = 0.1f;
// The rim light at rest, and what the flash adds at its peak.
constexpr float RIM_REST = 0.25f;
constexpr float RIM_FLASH = 2.2f;
// FRESNEL_FLASH - FRESNEL_REST, as the flash's span.
constexpr float FRESNEL_SPAN = 2.6f;
/// The punch animation returns to idle after this long.
constexpr float PUNCH_TIME = 1.1f;
/// The body faces the guns.
constexpr glm::vec3 BODY_ROTATION{0.0f, 180.0f, 0.0f};

}  // namespace

void EnemyController::Init() {
  if (body) {
    body->GetGameObject().SetActive(true);
    body->GetTransform().SetLocalEulerAngles(BODY_ROTATION);
  }
  if (money) money->GetGameObject().SetActive(false);

  _heal = myHeal;
  if (healTxt) healTxt->text = std::to_string(_heal);
  if (canvasGO) canvasGO->SetActive(true);

  GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));

  if (moneyVFX) moneyVFX->GetGameObject().SetActive(false);
  if (hitVFX) hitVFX->GetGameObject().SetActive(false);
  if (deadVFX) deadVFX->GetGameObject().SetActive(false);

  // The rim light is derived from the fresnel value, so writing the rest value resets both.
  WriteSkin(FRESNEL_REST);
  if (figure) figure->SetActive(true);
  if (myAnim) myAnim->Play(myAnim->defaultState);
  GetGameObject().SetActive(true);
}

void EnemyController::HealthLoss(int amount) {
  if (amount <= 0) return;
  // Held at 0 on overkill: with 3 left, a hit of 5 gives 0 and not -2.
  _heal = std::max(0, _heal - amount);
  if (healTxt) healTxt->text = std::to_string(_heal);
  if (_heal <= 0) Defeated();
  // Runs after Defeated, so the killing hit shows its effect and flash too.
  PlayHitVfx();
  ChangeSkin();
}

void EnemyController::Defeated() {
  TrackLinks::PlaySound("Monster_Die");
  if (body) body->GetGameObject().SetActive(false);
  if (money) money->GetGameObject().SetActive(true);
  if (canvasGO) canvasGO->SetActive(false);
  GetGameObject().SetActive(true);
  if (deadVFX) deadVFX->Play(nullptr, false, false);
  if (myAnim) myAnim->SetTrigger("die");
  TrackLinks::Vibrate();
}

void EnemyController::Disappear() {
  TrackLinks::PlaySound("Collect_money");
  if (body) body->GetGameObject().SetActive(false);
  if (money) money->GetGameObject().SetActive(false);
  if (figure) figure->SetActive(false);
  if (moneyVFX) moneyVFX->Play(nullptr, false);

  DataCore::DataBaseManager& data = TrackLinks::Data();
  // The balance before the payment is kept because CountMoney takes both the old and the new
  // amount.
  const int old = data.GetMoney();
  const int now = Extensions::SaturatingAdd(old, myMoney);
  data.SetMoney(now);
  TrackLinks::CountMoney(old, now);
}

void EnemyController::PlayHitVfx() {
  if (hitVFX) hitVFX->Play(nullptr, false, false, false);
}

void EnemyController::Punch() {
  if (myAnim) myAnim->SetTrigger("knock");
  CoreUI::UIManager* ui = TrackLinks::UI();
  if (!ui) return;
  // The delayed call holds the animator rather than the enemy, as that is all it needs 1.1 s
  // later.
  Engine::Ref<Engine::Animator> anim = myAnim;
  ui->StartDelayAction(PUNCH_TIME, [anim] {
    if (anim) anim->SetTrigger("idle");
  });
}

float EnemyController::RimOf(float adjustFresnel) {
  // Halfway through the flash, at 8.3, the fraction is 1.3 / 2.6 = 0.5 and the rim 0.25 + 2.2 *
  // 0.5 = 1.35. Values outside 7 to 9.6 are clamped to the rim at that end.
  return RIM_REST +
         RIM_FLASH * std::clamp((adjustFresnel - FRESNEL_REST) / FRESNEL_SPAN, 0.0f, 1.0f);
}

void EnemyController::WriteSkin(float adjustFresnel) {
  const float rim = RimOf(adjustFresnel);
  if (mySkin) {
    mySkin->GetMaterial().SetFloat(FRESNEL, adjustFresnel);
    mySkin->GetMaterial().rim = rim;
  }
  for (const Engine::Ref<Engine::MeshRenderer>& part : figureSkin) {
    if (part) part->GetMaterial().rim = rim;
  }
}

void EnemyController::ChangeSkin() {
  Engine::Ref<EnemyController> self = *this;
  auto write = [self](float value) {
    if (self) self->WriteSkin(value);
  };
  // The way back starts only when the way up completes. By then this function has returned, so the
  // callback carries its own copy of `write`.
  Engine::Tweens::Value(FRESNEL_REST, FRESNEL_FLASH, FLASH_HALF_TIME, write).OnComplete([write] {
    Engine::Tweens::Value(FRESNEL_FLASH, FRESNEL_REST, FLASH_HALF_TIME, write);
  });
}

}  // namespace GamePlay
