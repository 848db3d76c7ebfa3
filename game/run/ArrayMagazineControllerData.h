#pragma once

#include <array>

#include "game/data/CONFIG.h"
#include "game/run/MagazineControllerData.h"

/// The magazines of one gun slot, one per gun of that type: entry n - 1 belongs to gun n.
struct ArrayMagazineControllerData {
  std::array<MagazineControllerData, CONFIG::AMOUNT_GUNS> arr;
};
