/*
 * Paints the backdrop of a camera's view and then its solid world: a sky gradient and ground plane
 * first, then the lit meshes with their flat shadows. The backdrop's sky goes through the shared
 * quad batch with depth testing off, so it has to come before the meshes or it would paint over
 * them. The mesh pass filters and sorts the collected items into drawOrder_, then draws opaque
 * meshes, shadows and transparent meshes in that order, because each step relies on the depth left
 * by the one before. Both passes set the GL state they need.
 */
#include "engine/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "engine/art/MeshBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gl/ClipSpace.h"
#include "engine/gl/GlPassShared.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldSprite.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

// The background, the meshes and their shadows.

namespace Engine {

using namespace GlPass;

void GlRenderer::DrawBackground(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye) {
  // The sky fades from the clear colour at the top to the haze at the horizon; the ground
  // plane below is drawn as a mesh so that it takes fog like the track.
  const glm::vec3 fog = FogColor(camera);
  const glm::vec3 top = glm::vec3(camera.clearColor) * 0.9f;
  const glm::vec3 forward = camera.GetTransform().Forward();
  // A point straight ahead at eye height projects onto the horizon line, so its clip y is where
  // haze turns to sky. A camera looking straight up or down has no such direction; horizon then
  // stays -1 and the whole screen is gradient.
  const glm::vec3 flat{forward.x, 0.0f, forward.z};
  float horizon = -1.0f;
  if (glm::length(flat) > 1e-3f) {
    const glm::vec4 clip = viewProj * glm::vec4(eye + glm::normalize(flat) * 1000.0f, 1.0f);
    if (clip.w > 0.0f) horizon = std::clamp(clip.y / clip.w, -1.0f, 1.0f);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  quad_.Use();
  // With an identity matrix, the band corners below are already clip coordinates, -1 to 1 across
  // the screen.
  glUniformMatrix4fv(quad_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  glUniform1f(quad_.Uniform("uUseFog"), 0.0f);
  // Bands from the bottom of the screen up: haze below the horizon, then haze to sky.
  const float mid = horizon + (1.0f - horizon) * 0.35f;
  // With the horizon at 0, mid is 0.35: haze fills -1 to 0, the colour moves 60% of the way to the
  // sky tone by 0.35, and reaches it at 1.
  const std::array<std::pair<float, glm::vec3>, 4> stops{
      std::pair{-1.0f, fog}, std::pair{horizon, fog}, std::pair{mid, glm::mix(fog, top, 0.6f)},
      std::pair{1.0f, top}};
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const auto [y0, c0] = stops[i];
    const auto [y1, c1] = stops[i + 1];
    // The clamp can put the horizon on a screen edge, which leaves bands of no height.
    if (y1 <= y0) continue;
    const std::size_t first = quads_.size();
    PushQuad({glm::vec3(-1, y0, 0), glm::vec3(-1, y1, 0), glm::vec3(1, y1, 0), glm::vec3(1, y0, 0)},
             {}, glm::vec4(c0, 1.0f), glm::vec4(0.0f), {MODE_FLAT, 0.0f});
    // PushQuad gives a quad a single colour, so the vertices on the upper edge are recoloured here
    // and the band blends from c0 to c1.
    for (std::size_t v = first; v < quads_.size(); ++v) {
      if (quads_[v].position.y > y0) quads_[v].color = glm::vec4(c1, 1.0f);
    }
  }
  // The batch must go out while quad_ is still the current program; the ground switches to lit_.
  FlushQuads(whiteTexture_);

  if (look.groundColor.a > 0.0f) {
    lit_.Use();
    // The plane follows the eye in x and z, so its edge stays at the same distance wherever the
    // camera goes. A fogEnd of 100 gives a scale of 500 on both axes.
    const float extent = look.fogEnd * 2.5f;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {eye.x, look.groundY, eye.z});
    model = glm::scale(model, {extent * 2.0f, 1.0f, extent * 2.0f});
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    // The model matrix only moves the plane and stretches it along x and z, which leaves a normal
    // along y unchanged.
    const glm::mat3 normal(1.0f);
    glUniformMatrix3fv(lit_.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(lit_.Uniform("uColor"), 1, glm::value_ptr(look.groundColor));
    glUniform1f(lit_.Uniform("uEmission"), 0.0f);
    glUniform1f(lit_.Uniform("uRim"), 0.0f);
    glUniform1f(lit_.Uniform("uTwoSided"), 1.0f);
    const glm::vec3 toLight = -glm::normalize(look.lightDirection);
    glUniform3fv(lit_.Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(look.lightColor));
    glUniform3fv(lit_.Uniform("uSky"), 1, glm::value_ptr(look.skyAmbient));
    glUniform3fv(lit_.Uniform("uGround"), 1, glm::value_ptr(look.groundAmbient));
    SetFogUniforms(lit_, eye, fog);
    glBindVertexArray(meshes_[static_cast<int>(MeshKind::Quad)].vao);
    glDrawElements(GL_TRIANGLES, meshes_[static_cast<int>(MeshKind::Quad)].count, GL_UNSIGNED_INT,
                   nullptr);
    ++stats_.drawCalls;
  }
}

// Culling uses engineViewProj because FrustumOf expects depth 0 to 1, while the shaders get
// viewProj. drawOrder_ holds pointers into meshItems_, so that list must not grow or move until
// the last draw here.
void GlRenderer::DrawMeshes(const Camera& camera, const glm::mat4& viewProj,
                            const glm::mat4& engineViewProj, glm::vec3 eye) {
  const ClipSpace::Frustum frustum = ClipSpace::FrustumOf(engineViewProj);
  const glm::vec3 forward = camera.GetTransform().Forward();
  drawOrder_.clear();
  for (MeshItem& item : meshItems_) {
    // The mask keeps the shift inside 32 bits; layer 33 therefore tests the same bit as layer 1.
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    if (!frustum.SphereVisible(item.centre, item.radius)) continue;
    // This is depth along the view direction, not distance from the eye.
    item.sortDepth = glm::dot(item.centre - eye, forward);
    drawOrder_.push_back(&item);
  }
  // Opaque first, near to far; then transparent, far to near.
  std::sort(drawOrder_.begin(), drawOrder_.end(), [](const MeshItem* a, const MeshItem* b) {
    // The 0.999 threshold must match the one in the opaque loop below, which takes the first
    // transparent item as the start of the transparent range.
    const bool ta = a->renderer->material.color.a < 0.999f;
    const bool tb = b->renderer->material.color.a < 0.999f;
    if (ta != tb) return tb;
    // Near to far lets the depth test reject hidden opaque pixels early; far to near is what
    // blending needs.
    return ta ? a->sortDepth > b->sortDepth : a->sortDepth < b->sortDepth;
  });

  const glm::vec3 fog = FogColor(camera);
  const glm::vec3 toLight = -glm::normalize(look.lightDirection);
  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(lit_.Uniform("uToLight"), 1, glm::value_ptr(toLight));
  glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(look.lightColor));
  glUniform3fv(lit_.Uniform("uSky"), 1, glm::value_ptr(look.skyAmbient));
  glUniform3fv(lit_.Uniform("uGround"), 1, glm::value_ptr(look.groundAmbient));
  SetFogUniforms(lit_, eye, fog);
  const GLint uModel = lit_.Uniform("uModel");
  const GLint uNormal = lit_.Uniform("uNormalMatrix");
  const GLint uColor = lit_.Uniform("uColor");
  const GLint uEmission = lit_.Uniform("uEmission");
  const GLint uRim = lit_.Uniform("uRim");
  const GLint uTwoSided = lit_.Uniform("uTwoSided");

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // Stays at the end of the list when nothing is transparent, so the last loop does nothing.
  std::size_t firstTransparent = drawOrder_.size();
  int boundKind = -1;
  auto draw = [&](const MeshItem& item) {
    const Material& m = item.renderer->material;
    const int kind = static_cast<int>(item.renderer->mesh);
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    // A scale of zero on some axis makes the matrix impossible to invert, so the mesh is skipped
    // before the inverse is taken.
    if (std::abs(det) < 1e-12f) return;
    // The inverse transpose keeps normals perpendicular to stretched surfaces: a scale of (2, 1,
    // 1) gives normals a factor of (0.5, 1, 1).
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uColor, 1, glm::value_ptr(m.color));
    glUniform1f(uEmission, m.emission);
    glUniform1f(uRim, m.rim);
    const bool twoSided = MeshBuilder::TwoSided(item.renderer->mesh);
    glUniform1f(uTwoSided, twoSided ? 1.0f : 0.0f);
    if (twoSided) {
      glDisable(GL_CULL_FACE);
      // Quads lie on other surfaces (signs and lines on the track): pull them forward a little so
      // they never fight the surface below for depth.
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1.0f, -4.0f);
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_CULL_FACE);
      // Through the engine's left-handed view, outward faces appear clockwise; a mirroring
      // scale turns them round.
      glFrontFace(det > 0.0f ? GL_CW : GL_CCW);
    }
    if (kind != boundKind) {
      glBindVertexArray(meshes_[kind].vao);
      boundKind = kind;
    }
    glDrawElements(GL_TRIANGLES, meshes_[kind].count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.meshes;
  };
  for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
    if (drawOrder_[i]->renderer->material.color.a < 0.999f) {
      firstTransparent = i;
      break;
    }
    draw(*drawOrder_[i]);
  }

  // Shadows on the ground plane: each pixel darkened once (stencil), behind nothing.
  if (!camera.clearDepthOnly && look.shadowAlpha > 0.0f) {
    // Shadows come after the opaque meshes, whose depth can hide them, and before the transparent
    // ones, which blend over them. Only opaque items cast one.
    shadow_.Use();
    glUniformMatrix4fv(shadow_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(shadow_.Uniform("uToLight"), 1, glm::value_ptr(toLight));
    glUniform1f(shadow_.Uniform("uPlaneY"), look.shadowPlaneY);
    glUniform1f(shadow_.Uniform("uAlpha"), look.shadowAlpha);
    glUniform3fv(shadow_.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
    glUniform2f(shadow_.Uniform("uFog"), look.fogStart, look.fogEnd);
    const GLint uShadowModel = shadow_.Uniform("uModel");
    glEnable(GL_BLEND);
    // A cool tint rather than plain black: shadows on a bright track read as shade, not holes.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_STENCIL_TEST);
    // A pixel passes while its stencil value is 0 and is then raised to 1, so overlapping
    // triangles cannot darken it again. This needs a stencil buffer that starts at 0.
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    for (std::size_t i = 0; i < firstTransparent; ++i) {
      const MeshItem& item = *drawOrder_[i];
      if (!item.renderer->castShadows) continue;
      // Skips meshes whose bounding sphere does not rise at least 0.015 above the plane; with the
      // plane at 0, a centre at -1 and radius 1 is left out.
      if (item.centre.y + item.radius < look.shadowPlaneY + 0.015f) continue;
      const int kind = static_cast<int>(item.renderer->mesh);
      glUniformMatrix4fv(uShadowModel, 1, GL_FALSE, glm::value_ptr(item.model));
      glBindVertexArray(meshes_[kind].vao);
      glDrawElements(GL_TRIANGLES, meshes_[kind].count, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
    }
    glDisable(GL_STENCIL_TEST);
    // The shadow loop bound other vertex arrays without recording them, so the next draw has to
    // bind its own. The cached uniform locations belong to lit_, which must be current again; its
    // uniform values were kept.
    boundKind = -1;
    lit_.Use();
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent meshes are still tested against opaque depth but write none, so they do not cut
  // holes in what is drawn after them.
  glDepthMask(GL_FALSE);
  for (std::size_t i = firstTransparent; i < drawOrder_.size(); ++i)
    draw(*drawOrder_[i]);
  // Depth writes must be back on, since a depth clear also obeys this mask.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

}  // namespace Engine
