#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace GamePlay {

class BulletsInMagazines;

/// One magazine of the hand. Child 1 of its object is the model holder that the chosen magazine
/// model is loaded into.
class MagazineController : public Engine::Component {
 public:
  /// Configured: the top opening; bullets flying in aim at its local position.
  Engine::Ref<Engine::Transform> top;
  /// Configured: the magazine's body.
  Engine::Ref<Engine::Transform> body;
  /// Configured: the bullet display.
  Engine::Ref<BulletsInMagazines> bullets;
  void HideAllBullets();
  /// Shows the first `amount` bullets of the display.
  void ShowBullets(int amount);
  /// Local position of `top` (in the magazine's frame).
  [[nodiscard]] glm::vec3 GetLocalTopPos() const;
  /// Local scale of the bullet display object.
  [[nodiscard]] glm::vec3 GeBulletsScale() const;
};

}  // namespace GamePlay
