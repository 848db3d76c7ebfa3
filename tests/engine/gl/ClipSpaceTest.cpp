#include "engine/gl/ClipSpace.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"

namespace {

using Engine::ClipSpace;

glm::vec3 Ndc(const glm::mat4& m, glm::vec3 p) {
  const glm::vec4 c = m * glm::vec4(p, 1.0f);
  return glm::vec3(c) / c.w;
}

// The engine projects with depth 0..1 along +Z (left-handed); OpenGL clips depth to -1..1.
TEST(ClipSpace, EngineDepthMapsOntoOpenGlDepth) {
  const glm::mat4 engine = glm::perspectiveLH_ZO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
  const glm::mat4 gl = ClipSpace::ToGl(engine);
  EXPECT_NEAR(Ndc(gl, {0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(gl, {0, 0, 100.0f}).z, 1.0f, 1e-4f);
  // Screen x and y are untouched: right stays right, up stays up.
  const glm::vec3 e = Ndc(engine, {1.0f, 2.0f, 10.0f});
  const glm::vec3 g = Ndc(gl, {1.0f, 2.0f, 10.0f});
  EXPECT_NEAR(e.x, g.x, 1e-5f);
  EXPECT_NEAR(e.y, g.y, 1e-5f);
  EXPECT_GT(g.x, 0.0f);
  EXPECT_GT(g.y, 0.0f);
  // Nearer points keep smaller depth.
  EXPECT_LT(Ndc(gl, {0, 0, 5.0f}).z, Ndc(gl, {0, 0, 6.0f}).z);
  const glm::mat4 ortho = glm::orthoLH_ZO(-2.0f, 2.0f, -3.0f, 3.0f, 0.1f, 50.0f);
  EXPECT_NEAR(Ndc(ClipSpace::ToGl(ortho), {0, 0, 0.1f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(Ndc(ClipSpace::ToGl(ortho), {0, 0, 50.0f}).z, 1.0f, 1e-4f);
}

TEST(ClipSpace, FrustumKeepsWhatTheCameraSeesAndDropsTheRest) {
  const glm::mat4 proj = glm::perspectiveLH_ZO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
  const glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  const ClipSpace::Frustum f = ClipSpace::FrustumOf(proj * view);
  struct Case {
    glm::vec3 centre;
    float radius;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, 10}, 0.5f, true},     // ahead
      {{0, 0, -10}, 0.5f, false},   // behind
      {{0, 0, -0.2f}, 0.6f, true},  // straddles the near plane
      {{30, 0, 10}, 1.0f, false},   // far to the right
      {{6.2f, 0, 10}, 1.0f, true},  // touches the right edge
      {{0, 0, 150}, 10.0f, false},  // beyond the far plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.SphereVisible(c.centre, c.radius), c.visible)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
  }
}

}  // namespace
