#pragma once

#include <functional>
#include <map>
#include <string>

#include "game/data/FixedLevelData.h"

namespace DataCore {

/// The parsed level document: one record per level, keyed by the level number in plain decimal.
struct ConfigData {
  std::map<std::string, FixedLevelData, std::less<>> level;
};

}  // namespace DataCore
