#pragma once

#include <array>

#include "game/run/MagazineControllerData.h"

/// The magazines of one gun slot, one per gun of that type: entry n - 1 belongs to gun n.
struct ArrayMagazineControllerData {
  std::array<MagazineControllerData, 5> arr;
};
