#pragma once

#include <string>

namespace Engine {

/// Where a damaged file of the game is set aside: `<path>.damaged-<YYYYmmdd-HHMMSS>` in local
/// time, with "-2", "-3", ... added while `taken` says the name is in use.
[[nodiscard]] std::string DamagedFileName(const std::string& path,
                                          bool (*taken)(const std::string& name));

}  // namespace Engine
