#pragma once

#include "engine/core/Object.h"

namespace GamePlay {
class MagazineController;
}  // namespace GamePlay

/// One gun's magazine: the magazine object in the scene and the model number it loads.
struct MagazineControllerData {
  /// Number of the magazine model, the <n> of "Magazines/<type>/<n>".
  int index = 1;
  Engine::Ref<GamePlay::MagazineController> controller;
};
