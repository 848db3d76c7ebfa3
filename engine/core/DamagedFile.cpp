/*
 * Builds the name from the path and the local time, then tries numbered variants until one is
 * free.
 */
#include "engine/core/DamagedFile.h"

#include <array>
#include <ctime>

#include <fmt/format.h>

namespace Engine {

std::string DamagedFileName(const std::string& path, bool (*taken)(const std::string& name)) {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  std::array<char, 32> stamp = {};
  const std::size_t size = std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + std::string(stamp.data(), size);
  std::string name = base;
  // Each number is added to base, so a second clash gives "-3" and not "-2-3".
  for (int counter = 2; taken(name); ++counter)
    name = fmt::format("{}-{}", base, counter);
  return name;
}

}  // namespace Engine
