#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace GamePlay {

/// The bullet visuals of one magazine, in filling order (at least the slot's capacity).
class BulletsInMagazines : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::Transform>> bullets;

  /// Hides every bullet visual.
  void HideAllBullets();
  /// Shows entries 0 to amount - 1; the others are left as they are.
  void ShowBullets(int amount);
};

}  // namespace GamePlay
