/*
 * Runs an upgrade board from reset to pickup: Init picks the label and icon by kind and restores
 * the starting value, bullets then raise that value, and a gun hides the board and passes the
 * value to the hand. The faces and the number are drawn from currentValue alone, so SetBoardData
 * has to run after each change to it.
 */
#include "game/track/BoardModel.h"

#include <string>

#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void BoardModel::Init() {
  if (myType == BoardType::FireRate) {
    if (label) label->text = "FIRE RATE";
    icon = Engine::Resources::LoadSprite("BoardIcon/FireRate");
  } else {
    if (label) label->text = "DAMAGE";
    icon = Engine::Resources::LoadSprite("BoardIcon/Damage");
  }
  if (iconImage) iconImage->sprite = icon;
  currentValue = myValue;
  SetBoardData();
  if (hitVFX) hitVFX->GetGameObject().SetActive(false);
  GetGameObject().SetActive(true);
}

void BoardModel::SetBoardData() {
  const bool negative = currentValue < 0;
  SetShown(redGO, negative);
  SetShown(redVFX, negative);
  SetShown(greenGO, !negative);
  SetShown(greenVFX, !negative);
  if (valueTxt) {
    // to_string already writes the minus sign, so only values from 0 up get a plus: a board at -2
    // shows "-2", and one hit later "+1".
    valueTxt->text = negative ? std::to_string(currentValue) : "+" + std::to_string(currentValue);
  }
}

void BoardModel::PlayHitVfx() {
  if (hitVFX) hitVFX->Play(nullptr, false, false, false);
}

void BoardModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (other.CompareTag("Gun")) {
    GetGameObject().SetActive(false);
    HandController* hand = TrackLinks::Hand();
    if (!hand) return;
    if (myType == BoardType::FireRate) {
      hand->IncreaseMulAttackSpeed(currentValue);
    } else {
      hand->IncreaseDamage(currentValue);
    }
    hand->UpgradeVFX();
    return;
  }
  if (!other.CompareTag("FlyingBullet")) return;
  TrackLinks::PlaySound("Shoot");
  TrackLinks::Vibrate();
  other.GetGameObject().SetActive(false);
  currentValue += VALUE_PER_HIT;
  SetBoardData();
  TrackLinks::ReturnFlyingBullet(other.GetGameObject());
  PlayHitVfx();
}

}  // namespace GamePlay
