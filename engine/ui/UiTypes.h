#pragma once

#include <glm/vec2.hpp>

namespace Engine {

/// An axis-aligned rectangle: the lower-left corner (x, y), then width and height. Units are those
/// of the space it is given in (reference units for a RectTransform, pixels on the screen).
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] glm::vec2 Min() const noexcept { return {x, y}; }
  [[nodiscard]] glm::vec2 Max() const noexcept { return {x + width, y + height}; }
  [[nodiscard]] glm::vec2 Size() const noexcept { return {width, height}; }
  [[nodiscard]] glm::vec2 Center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
  /// Edges count as inside.
  [[nodiscard]] bool Contains(glm::vec2 p) const noexcept {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

/// Inner margins of a layout group, in reference units.
struct UiPadding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

/// Where content sits inside a rectangle: text in its label, children in a layout group.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

/// 0 for left, 0.5 for centre, 1 for right.
[[nodiscard]] constexpr float AnchorFractionX(TextAnchor a) noexcept {
  return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
/// 0 for upper, 0.5 for middle, 1 for lower (measured down from the top).
[[nodiscard]] constexpr float AnchorFractionFromTop(TextAnchor a) noexcept {
  // NOLINTNEXTLINE(bugprone-integer-division): the anchor's row, 0 to 2
  return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

enum class RectAxis { Horizontal, Vertical };
enum class RectEdge { Left, Right, Top, Bottom };

}  // namespace Engine
