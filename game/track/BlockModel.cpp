#include "game/track/BlockModel.h"

#include <algorithm>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "game/data/Extensions.h"
#include "game/run/FlyingBullet.h"
#include "game/track/MapController.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

constexpr float PULSE_SCALE = 1.8f;
constexpr float PULSE_HALF_TIME = 0.2f;
/// A broken block disappears this long after breaking.
constexpr float HIDE_DELAY = 1.6f;

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

}  // namespace

void BlockModel::Awake() {
  mySequence = Engine::Tweens::NewSequence().SetAutoKill(false);
}

void BlockModel::Init(int _blockIndex) {
  myBlockIndex = _blockIndex;
  if (auto* col = GetGameObject().GetComponent<Engine::BoxCollider>()) col->SetEnabled(true);

  SetShown(pinkGO, false);
  SetShown(greenGO, false);
  SetShown(yellowGO, false);
  SetShown(redGO, false);
  switch (myType) {
    case BlockType::Pink:
      SetShown(pinkGO, true);
      break;
    case BlockType::Green:
      SetShown(greenGO, true);
      break;
    case BlockType::Yellow:
      SetShown(yellowGO, true);
      break;
    case BlockType::Red:
      SetShown(redGO, true);
      break;
  }

  _heal = myHeal;
  if (healTxt) healTxt->text = std::to_string(_heal);
  SetShown(canvasGO, true);

  // A killed sequence takes no more pulses, so a fresh kept one replaces it.
  mySequence.Kill();
  mySequence = Engine::Tweens::NewSequence().SetAutoKill(false);
  GetTransform().SetLocalScale(glm::vec3(1.0f));

  if (hitVFX) hitVFX->GetGameObject().SetActive(false);
  if (moneySmokeVFX) moneySmokeVFX->GetGameObject().SetActive(false);
  if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0).GetGameObject().SetActive(true);
  GetGameObject().SetActive(true);
}

void BlockModel::HealthLoss(int amount) {
  if (amount <= 0) return;
  _heal = std::max(0, _heal - amount);
  if (healTxt) healTxt->text = std::to_string(_heal);
  if (_heal <= 0) Defeated();
  // One pulse at a time: a hit while the block still pulses adds none, so steady fire keeps it
  // pulsing without queueing pulses that would play on long after the fire stopped.
  const bool pulsing = mySequence.IsPlaying() && mySequence.Duration() > 0.0f;
  if (GetGameObject().ActiveInHierarchy() && !pulsing) {
    Engine::Transform& t = GetTransform();
    // A played sequence is replaced, not grown: a kept one would hold every pulse it ever played.
    mySequence.Kill();
    mySequence = Engine::Tweens::NewSequence().SetAutoKill(false);
    mySequence.Append(
        Engine::Tweens::Scale(t, PULSE_SCALE, PULSE_HALF_TIME).SetLoops(1, Engine::LoopType::Yoyo));
    mySequence.Append(
        Engine::Tweens::Scale(t, 1.0f, PULSE_HALF_TIME).SetLoops(1, Engine::LoopType::Yoyo));
  }
  PlayHitVfx();
}

void BlockModel::Defeated() {
  TrackLinks::PlaySound("Collect_money");

  SetShown(pinkGO, false);
  SetShown(greenGO, false);
  SetShown(yellowGO, false);
  SetShown(redGO, false);
  SetShown(canvasGO, false);
  if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0).GetGameObject().SetActive(false);
  if (auto* col = GetGameObject().GetComponent<Engine::BoxCollider>()) col->SetEnabled(false);

  DataCore::DataBaseManager& data = TrackLinks::Data();
  const int old = data.GetMoney();
  const int now = Extensions::SaturatingAdd(old, myMoney);
  data.SetMoney(now);
  TrackLinks::CountMoney(old, now);

  TrackLinks::Vibrate();
  if (moneySmokeVFX) moneySmokeVFX->Play(nullptr, false, false, false);

  if (CoreUI::UIManager* ui = TrackLinks::UI()) {
    Engine::Ref<Engine::GameObject> self(GetGameObject());
    ui->StartDelayAction(HIDE_DELAY, [self] {
      if (self) self->SetActive(false);
    });
  }

  if (data.GetHighscoreBlock() < myBlockIndex) data.SetHighscoreBlock(myBlockIndex);
}

void BlockModel::PlayHitVfx() {
  if (hitVFX) hitVFX->Play(nullptr, false, false, false);
}

void BlockModel::OnTriggerEnter(Engine::BoxCollider& other) {
  if (other.CompareTag("FlyingBullet")) {
    TrackLinks::PlaySound("Shoot");
    TrackLinks::Vibrate();
    auto* bullet = other.GetGameObject().GetComponent<FlyingBullet>();
    HealthLoss(bullet ? bullet->myDamage : 0);
    TrackLinks::ReturnFlyingBullet(other.GetGameObject());
    return;
  }
  if (!other.CompareTag("Gun")) return;
  HandController* hand = TrackLinks::Hand();
  // Two guns may reach two blocks of a line in the same physics step; the run ends only once.
  if (!hand || !hand->game_run) return;
  if (auto* col = GetGameObject().GetComponent<Engine::BoxCollider>()) col->SetEnabled(false);
  MapController::EndRunAtWall(*hand);
}

}  // namespace GamePlay
