#include "engine/gl/ClipSpace.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace Engine {

glm::mat4 ClipSpace::ToGl(const glm::mat4& p) noexcept {
  // z' = 2 z - w, applied to the projection's rows.
  glm::mat4 remap(1.0f);
  remap[2][2] = 2.0f;
  remap[3][2] = -1.0f;
  // Column-major: remap * (x, y, z, w) gives z' = 2 z - w with remap[3][2] acting on w.
  return remap * p;
}

ClipSpace::Frustum ClipSpace::FrustumOf(const glm::mat4& m) noexcept {
  const glm::mat4 t = glm::transpose(m);
  Frustum f;
  f.planes[0] = t[3] + t[0];  // left
  f.planes[1] = t[3] - t[0];  // right
  f.planes[2] = t[3] + t[1];  // bottom
  f.planes[3] = t[3] - t[1];  // top
  f.planes[4] = t[2];         // near (depth 0)
  f.planes[5] = t[3] - t[2];  // far (depth 1)
  for (glm::vec4& p : f.planes) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool ClipSpace::Frustum::SphereVisible(glm::vec3 c, float r) const noexcept {
  for (const glm::vec4& p : planes) {
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

}  // namespace Engine
