#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

/// The one place where the engine's left-handed camera space meets OpenGL's clip space. The
/// engine's projections (Camera::ProjectionMatrix) put depth 0 .. 1 along +Z; OpenGL and OpenGL ES
/// clip depth to -w .. w, so the depth row is remapped to 2z - w. x and y already match (right and
/// up on the screen), so the winding of front faces seen through them is clockwise.
class ClipSpace {
 public:
  [[nodiscard]] static glm::mat4 ToGl(const glm::mat4& engineProjection) noexcept;

  /// The planes of a view-projection in the engine's convention (depth 0..1), for culling.
  struct Frustum {
    std::array<glm::vec4, 6> planes{};
    /// False only when the sphere lies wholly outside one plane.
    [[nodiscard]] bool SphereVisible(glm::vec3 centre, float radius) const noexcept;
  };
  [[nodiscard]] static Frustum FrustumOf(const glm::mat4& engineViewProjection) noexcept;
};

}  // namespace Engine
