#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

/// The one lit material: a colour, an emission, a rim light and the named float properties the
/// game keeps on it. A plain value; each renderer owns its copy.
struct Material {
  std::string name;
  glm::vec4 color{1.0f};
  /// Light emitted on top of the lit colour (0: none).
  float emission = 0.0f;
  /// Strength of the light added where the surface turns away from the eye (0: none).
  float rim = 0.0f;

  void SetFloat(std::string_view property, float value);
  /// The property's value, or `fallback` when it was never set.
  [[nodiscard]] float GetFloat(std::string_view property, float fallback = 0.0f) const;
  [[nodiscard]] bool HasProperty(std::string_view property) const;
  [[nodiscard]] const std::vector<std::pair<std::string, float>>& Floats() const noexcept {
    return floats_;
  }

 private:
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace Engine
