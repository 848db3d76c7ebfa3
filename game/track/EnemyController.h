#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "game/ui/DoubleVFXController.h"
#include "game/ui/SingleVFXController.h"
#include "game/ui/TripleVFXController.h"

namespace GamePlay {

class EnemyBodyModel;
class EnemyMoneyModel;

/// An enemy of the enemy block: bullets wear its health down, a dead enemy leaves money that
/// the gun row collects by driving into it, and a living one punches the hand back.
class EnemyController : public Engine::Component {
 public:
  /// Starting health.
  int myHeal = 0;
  /// Money paid when the dropped money is collected.
  int myMoney = 0;
  /// The body, carrying the trigger that bullets and guns meet.
  Engine::Ref<EnemyBodyModel> body;
  /// The money drop, hidden until the enemy dies.
  Engine::Ref<EnemyMoneyModel> money;
  Engine::Ref<Engine::GameObject> canvasGO;
  Engine::Ref<Engine::WorldText> healTxt;
  /// The figure's animator, driven by the triggers "knock" and "idle" (and "die", which topples
  /// the figure when the enemy dies).
  Engine::Ref<Engine::Animator> myAnim;
  /// The visible figure. It stands beside the body rather than in it, so that it can fall after
  /// the body (and its trigger) is gone; it is hidden with the money drop.
  Engine::Ref<Engine::GameObject> figure;
  Engine::Ref<CoreUI::SingleVFXController> moneyVFX;
  Engine::Ref<CoreUI::TripleVFXController> hitVFX;
  Engine::Ref<CoreUI::DoubleVFXController> deadVFX;
  /// The body's mesh; its material's "_AdjustFresnel" is the hit flash (7 at rest).
  Engine::Ref<Engine::MeshRenderer> mySkin;
  /// The figure's other meshes: the hit flash lights them with mySkin.
  std::vector<Engine::Ref<Engine::MeshRenderer>> figureSkin;
  /// Health left; never below 0.
  int _heal = 0;

  /// "_AdjustFresnel" at rest and at the peak of the hit flash.
  static constexpr float FRESNEL_REST = 7.0f;
  static constexpr float FRESNEL_FLASH = 9.6f;
  /// The rim light the skin's material shows for an "_AdjustFresnel" value: a faint rim at rest,
  /// 2.45 at the flash's peak.
  [[nodiscard]] static float RimOf(float adjustFresnel);

  /// Resets the enemy for a new track; called by the track builder for each enemy row.
  void Init();
  /// Takes `amount` off the health (nothing for 0 or less); the enemy dies at 0.
  void HealthLoss(int amount);
  /// The enemy dies and drops its money; the figure falls ("die").
  void Defeated();
  /// The money drop is collected and paid.
  void Disappear();
  void PlayHitVfx();
  /// "knock", then "idle" 1.1 s later.
  void Punch();
  /// The hit flash: "_AdjustFresnel" 7 to 9.6 and back, 0.1 s each way (the rim light follows).
  void ChangeSkin();

 private:
  /// Writes an "_AdjustFresnel" value into the skin and its rim light into every mesh of the
  /// figure.
  void WriteSkin(float adjustFresnel);
};

}  // namespace GamePlay
