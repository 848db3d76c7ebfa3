#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/WorldText.h"
#include "engine/tween/Sequence.h"
#include "game/ui/TripleVFXController.h"

namespace GamePlay {

/// Which coloured face a block shows.
enum class BlockType { Pink = 0, Green = 1, Yellow = 2, Red = 3 };

/// One block of the wall at the end of the track. Bullets wear it down; broken, it pays its
/// money and may raise the block high score; a gun touching it while it stands ends the run.
/// Its first child is the visible body; its own box collider is the trigger.
class BlockModel : public Engine::Component {
 public:
  BlockType myType = BlockType::Pink;
  /// Starting health.
  int myHeal = 0;
  /// Money paid when the block breaks.
  int myMoney = 0;
  Engine::Ref<Engine::GameObject> canvasGO;
  Engine::Ref<Engine::WorldText> healTxt;
  Engine::Ref<Engine::GameObject> pinkGO;
  Engine::Ref<Engine::GameObject> greenGO;
  Engine::Ref<Engine::GameObject> yellowGO;
  Engine::Ref<Engine::GameObject> redGO;
  Engine::Ref<CoreUI::TripleVFXController> hitVFX;
  Engine::Ref<CoreUI::TripleVFXController> moneySmokeVFX;
  /// Health left; never below 0.
  int _heal = 0;
  /// The pulse sequence; made when the block is created, kept after it completes.
  Engine::Sequence mySequence;
  /// Index of the block's line in the wall (0 = nearest).
  int myBlockIndex = 0;

  void Awake() override;
  /// Resets the block for a new run; called by the track builder with the line index.
  void Init(int _blockIndex);
  /// Takes `amount` off the health (nothing for 0 or less); breaks the block at 0.
  void HealthLoss(int amount);
  /// Breaks the block, pays its money and keeps the high score.
  void Defeated();
  void PlayHitVfx();
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
