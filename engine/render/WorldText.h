#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Engine {

enum class TextAlign { Left, Center, Right };

/// A text label in the 3D world (block health, board values, the hand's bullet counter), facing
/// the camera's forward direction.
class WorldText : public Component {
 public:
  std::string text;
  float size = 1.0f;  ///< cap height in world units
  glm::vec4 color{1.0f};
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.8f};
  TextAlign align = TextAlign::Center;
};

}  // namespace Engine
