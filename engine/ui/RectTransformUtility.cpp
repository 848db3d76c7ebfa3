/*
 * Maps points between the screen and rectangle planes by casting a ray along z and applying the
 * inverse transform. The two anchored-position conversions go through a screen point and then
 * subtract the anchor reference in the target rectangle, so they fail exactly when that ray cast
 * does and leave their output untouched. Hit testing works on the projected corners instead and
 * needs no inverse.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// The z component of the 3D cross product: positive when b lies counterclockwise from a.
float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

}  // namespace

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen, glm::vec2& local) {
  rect.SyncLayoutChain();
  const glm::mat4& m = rect.LocalToWorld();
  // The rectangle's plane: through its pivot, spanned by its local x and y axes.
  const glm::vec3 origin{m[3]};
  // Its z is the signed screen area of one local unit square, so a zero x or y scale is rejected
  // below just like an edge-on plane.
  const glm::vec3 normal = glm::cross(glm::vec3(m[0]), glm::vec3(m[1]));
  // The screen looks along +z at (x, y).
  if (std::abs(normal.z) < 1e-12f) return false;
  const glm::vec3 rayOrigin{screen, 0.0f};
  // Solves for the z at which the ray meets the plane. An unrotated rectangle at z = 5 gives t =
  // 5.
  const float t = glm::dot(origin - rayOrigin, normal) / normal.z;
  const glm::vec3 world = rayOrigin + glm::vec3(0.0f, 0.0f, t);
  const glm::vec3 p = rect.InverseTransformPoint(world);
  local = {p.x, p.y};
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        glm::vec2 screen) {
  return QuadContains(rect.WorldCorners(), screen);
}

bool RectTransformUtility::AnchoredPositionUnder(const RectTransform& rect,
                                                 const RectTransform& newParent,
                                                 glm::vec2& anchored) {
  rect.SyncLayoutChain();
  // Position is the pivot in world space, the point an anchored position describes.
  const glm::vec2 screen = WorldToScreenPoint(rect.Position());
  glm::vec2 local{0.0f};
  if (!ScreenPointToLocalPointInRectangle(newParent, screen, local)) return false;
  const UiRect pr = newParent.Rect();
  const glm::vec2 anchorMin = rect.AnchorMin();
  const glm::vec2 anchorMax = rect.AnchorMax();
  // Same formula as RectTransform's reference point, but in the new parent's rectangle. With a
  // left anchor and a parent starting at -200, a local x of 50 becomes 250.
  const glm::vec2 ref = pr.Min() + pr.Size() * (anchorMin + (anchorMax - anchorMin) * rect.Pivot());
  anchored = local - ref;
  return true;
}

bool RectTransformUtility::ConvertAnchoredPosition(const RectTransform& from,
                                                   glm::vec2 anchoredInFrom,
                                                   const RectTransform& to, glm::vec2& anchoredInTo,
                                                   glm::vec2 anchor) {
  const UiRect fr = from.Rect();
  // A point-sized rectangle has coinciding anchors, so its reference is simply the anchor's
  // fraction of the rectangle, whatever its pivot.
  const glm::vec2 screen = from.LocalToScreen(fr.Min() + fr.Size() * anchor + anchoredInFrom);
  glm::vec2 local{0.0f};
  if (!ScreenPointToLocalPointInRectangle(to, screen, local)) return false;
  const UiRect tr = to.Rect();
  anchoredInTo = local - (tr.Min() + tr.Size() * anchor);
  return true;
}

bool RectTransformUtility::QuadContains(const std::array<glm::vec3, 4>& corners,
                                        glm::vec2 point) noexcept {
  const glm::vec2 c[4] = {{corners[0].x, corners[0].y},
                          {corners[1].x, corners[1].y},
                          {corners[2].x, corners[2].y},
                          {corners[3].x, corners[3].y}};
  // The cross product of the diagonals is twice the signed area. Without this test, a point in
  // line with a collapsed quad would give only zero sides and count as inside.
  const float area = Cross(c[2] - c[0], c[3] - c[1]);
  if (std::abs(area) < 1e-6f) return false;
  bool anyPositive = false;
  bool anyNegative = false;
  for (int i = 0; i < 4; ++i) {
    const float side = Cross(c[(i + 1) % 4] - c[i], point - c[i]);
    anyPositive = anyPositive || side > 0.0f;
    anyNegative = anyNegative || side < 0.0f;
  }
  // Inside a convex quad the point is on the same side of all four edges, and the winding decides
  // which sign that is. Zeros set neither flag, which is why edge points pass.
  return !(anyPositive && anyNegative);
}

}  // namespace Engine
