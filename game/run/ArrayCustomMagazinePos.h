#pragma once

#include <array>

#include "game/data/CONFIG.h"
#include "game/run/CustomMagazinePos.h"

/// The magazine entry points of one gun slot, one per gun of that type: entry n - 1 for gun n.
struct ArrayCustomMagazinePos {
  std::array<CustomMagazinePos, CONFIG::AMOUNT_GUNS> arr;
};
