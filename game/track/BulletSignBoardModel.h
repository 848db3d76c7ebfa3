#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/WorldText.h"

namespace GamePlay {

/// A "+N" sign board standing in a pair on the collecting part of the track; the hand passing
/// through it gains N bullets.
class BulletSignBoardModel : public Engine::Component {
 public:
  /// Bullets the board grants.
  int bullet = 0;
  /// Reads "+" followed by `bullet`.
  Engine::Ref<Engine::WorldText> myTxt;

  /// Sets the value and label, places the board at `localPosition` (scale 1, no rotation) and
  /// shows it.
  void Init(int amount, glm::vec3 localPosition);
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
