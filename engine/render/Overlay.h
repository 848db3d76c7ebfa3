#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace Engine {

/// The immediate-mode overlay: labels drawn on top of everything during OnGUI of this frame.
class Overlay {
 public:
  struct Label {
    glm::vec4 rect;  ///< x, y, width, height in screen pixels from the top left
    std::string text;
    int fontSize;
  };

  /// Draws a label this frame (call from OnGUI).
  static void DrawLabel(glm::vec4 rect, std::string_view text, int fontSize = 32);
  /// The labels of the frame being drawn; the renderer reads and clears them.
  static std::vector<Label>& Labels();
};

}  // namespace Engine
