#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/WorldSprite.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "game/ui/TripleVFXController.h"

namespace GamePlay {

/// What an upgrade board raises.
enum class BoardType { Damage = 0, FireRate = 1 };

/// An upgrade board of the enemy block: every bullet that hits it adds 3 to its value; the gun
/// row taking it adds the value to the guns' damage or fire rate.
class BoardModel : public Engine::Component {
 public:
  BoardType myType = BoardType::Damage;
  /// Starting value; may be negative.
  int myValue = 0;
  /// Reads "DAMAGE" or "FIRE RATE".
  Engine::Ref<Engine::WorldText> label;
  /// The icon's sprite, "BoardIcon/Damage" or "BoardIcon/FireRate".
  std::shared_ptr<const Engine::Sprite> icon;
  /// Draws `icon` on the board's face, between the label and the value.
  Engine::Ref<Engine::WorldSprite> iconImage;
  /// The current value.
  Engine::Ref<Engine::WorldText> valueTxt;
  /// Red face, shown while the value is negative.
  Engine::Ref<Engine::GameObject> redGO;
  /// Green face, shown while the value is 0 or more.
  Engine::Ref<Engine::GameObject> greenGO;
  Engine::Ref<Engine::GameObject> greenVFX;
  Engine::Ref<Engine::GameObject> redVFX;
  /// `myValue` at Init, +3 for every bullet that hits the board.
  int currentValue = 0;
  Engine::Ref<CoreUI::TripleVFXController> hitVFX;

  /// Bullets add this much to the board's value.
  static constexpr int VALUE_PER_HIT = 3;

  /// Resets the board; called by the track builder for each upgrade-board row.
  void Init();
  /// Shows `currentValue` with the face of its sign.
  void SetBoardData();
  void PlayHitVfx();
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
