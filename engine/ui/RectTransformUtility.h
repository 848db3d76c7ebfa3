#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class RectTransform;

/// Conversions between screen pixels and UI rectangles. Under a root Canvas the world space of UI
/// objects is screen space, so a world point is seen at its x and y on the screen.
class RectTransformUtility {
 public:
  /// The screen point (pixels) at which a world point is seen.
  [[nodiscard]] static glm::vec2 WorldToScreenPoint(glm::vec3 world) noexcept {
    return {world.x, world.y};
  }
  /// The point of `rect`'s plane under a screen point, in `rect`'s local space (reference units
  /// from its pivot). False, leaving `local` alone, when the plane is edge-on to the screen.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                 glm::vec2& local);
  /// The screen point lies on `rect` (after rotation and scale; edges count as inside).
  [[nodiscard]] static bool RectangleContainsScreenPoint(const RectTransform& rect,
                                                         glm::vec2 screen);
  /// The anchored position `rect` would have as a child of `newParent` at the same place on the
  /// screen, keeping its anchors and pivot (what reparenting with the world pose kept reads). False
  /// when `newParent` is edge-on to the screen.
  static bool AnchoredPositionUnder(const RectTransform& rect, const RectTransform& newParent,
                                    glm::vec2& anchored);
  /// A point given as an anchored position in `from` (of a point-sized rectangle anchored at
  /// `anchor`, fractions of `from`'s size) as the anchored position with the same anchor in `to`,
  /// through the screen: a spare rectangle placed under `from` at `anchoredInFrom`, moved under
  /// `to` keeping its place on the screen, reads this.
  static bool ConvertAnchoredPosition(const RectTransform& from, glm::vec2 anchoredInFrom,
                                      const RectTransform& to, glm::vec2& anchoredInTo,
                                      glm::vec2 anchor = {0.5f, 0.5f});
  /// A point inside the quad of four screen corners in order around it (either winding); a quad
  /// with no area contains nothing.
  [[nodiscard]] static bool QuadContains(const std::array<glm::vec3, 4>& corners,
                                         glm::vec2 point) noexcept;
};

}  // namespace Engine
