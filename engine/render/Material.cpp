/*
 * Keeps named float properties in a list searched from the front by exact name; SetFloat holds it
 * to one entry per name, so the first match is the only one.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

void Material::SetFloat(std::string_view property, float value) {
  auto it = std::find_if(floats_.begin(), floats_.end(),
                         [&](const auto& p) { return p.first == property; });
  if (it != floats_.end()) {
    // Overwriting in place keeps Floats() in the order of first setting.
    it->second = value;
  } else {
    floats_.emplace_back(std::string(property), value);
  }
}

float Material::GetFloat(std::string_view property, float fallback) const {
  auto it = std::find_if(floats_.begin(), floats_.end(),
                         [&](const auto& p) { return p.first == property; });
  return it != floats_.end() ? it->second : fallback;
}

bool Material::HasProperty(std::string_view property) const {
  return std::any_of(floats_.begin(), floats_.end(),
                     [&](const auto& p) { return p.first == property; });
}

}  // namespace Engine
