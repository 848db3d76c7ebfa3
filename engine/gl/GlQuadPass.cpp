/*
 * Collects everything flat into one list of quad vertices and sends it out in batches that share a
 * texture. The push helpers only append to quads_; FlushQuads uploads, draws and empties it, and
 * needs quad_ to be the current program. In the world, labels go first, then sprites, which read
 * the label boxes left in screenLabels_, then particles. The UI and the overlay each start with
 * BeginScreenPass and work in pixels from the bottom left.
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

// Everything drawn as quads: particles, world labels and sprites, the UI and the overlay.

namespace Engine {

using namespace GlPass;

// Expands the quad into two triangles of plain vertices, as the batch has no index buffer. The
// last vertex attribute packs the shader mode, its parameter and the corner's own 0 to 1 position,
// which stays independent of the texture coordinates.
void GlRenderer::PushQuad(const std::array<glm::vec3, 4>& c, const std::array<glm::vec2, 4>& uv,
                          glm::vec4 color, glm::vec4 outline, glm::vec2 params) {
  // Corners: bottom left, top left, top right, bottom right.
  static constexpr std::array<int, 6> ORDER{0, 1, 2, 0, 2, 3};
  // Listed in the same corner order as c and uv; the three must change together.
  static constexpr std::array<glm::vec2, 4> LOCAL{glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1),
                                                  glm::vec2(1, 0)};
  for (int i : ORDER) {
    const auto k = static_cast<std::size_t>(i);
    quads_.push_back(
        {c[k], uv[k], color, outline, glm::vec4(params.x, params.y, LOCAL[k].x, LOCAL[k].y)});
  }
}

// Changes no GL state when the list is empty, so callers may flush freely when the texture
// changes. The sampler uniform is written to whichever program is current, which has to be quad_.
void GlRenderer::FlushQuads(GLuint texture) {
  if (quads_.empty()) return;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // Capacity counts vertices and only grows: 600 vertices against room for 400 make it 1200, so
  // slowly growing batches do not resize each time.
  if (quads_.size() > quadCapacity_) quadCapacity_ = quads_.size() * 2;
  // A fresh store each time, so the driver never waits for the previous draw to finish.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
               nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quads_.size() * sizeof(QuadVertex)),
                  quads_.data());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(quad_.Uniform("uTexture"), 0);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads_.size()));
  ++stats_.drawCalls;
  quads_.clear();
}

void GlRenderer::PushText(std::string_view text, const TextAtlas::LayoutOptions& options,
                          glm::vec3 origin, glm::vec3 xAxis, glm::vec3 yAxis, glm::vec4 color,
                          glm::vec4 outline, float outlineEm) {
  // The scratch list is emptied first so that only this text's glyphs are pushed.
  glyphs_.clear();
  atlas_.Layout(text, options, glyphs_);
  PushGlyphs(glyphs_, origin, xAxis, yAxis, color, outline, outlineEm);
}

void GlRenderer::PushGlyphs(std::span<const TextAtlas::Quad> glyphs, glm::vec3 origin,
                            glm::vec3 xAxis, glm::vec3 yAxis, glm::vec4 color, glm::vec4 outline,
                            float outlineEm) {
  // The outline width in distance-field units; the field reaches SDF_PADDING sheet pixels.
  const float field = std::min(outlineEm * atlas_.FieldPerEm(), 0.45f);
  for (const TextAtlas::Quad& g : glyphs) {
    auto at = [&](float x, float y) { return origin + xAxis * x + yAxis * y; };
    PushQuad(
        {at(g.min.x, g.min.y), at(g.min.x, g.max.y), at(g.max.x, g.max.y), at(g.max.x, g.min.y)},
        {glm::vec2(g.uvMin.x, g.uvMin.y), glm::vec2(g.uvMin.x, g.uvMax.y),
         glm::vec2(g.uvMax.x, g.uvMax.y), glm::vec2(g.uvMax.x, g.uvMin.y)},
        color, outline, {MODE_TEXT, outline.a > 0.0f ? field : 0.0f});
    ++stats_.glyphs;
  }
}

// Sets the program, fog and blending once for the three kinds of quad; DrawLabels and
// DrawWorldSprites rely on that and flush their own batches, leaving the list empty for the
// particles.
void GlRenderer::DrawParticlesAndLabels(const Camera& camera, const glm::mat4& viewProj,
                                        glm::vec3 eye, glm::vec3 right, glm::vec3 up) {
  const glm::vec3 fog = FogColor(camera);
  quad_.Use();
  glUniformMatrix4fv(quad_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1f(quad_.Uniform("uUseFog"), 1.0f);
  SetFogUniforms(quad_, eye, fog);
  glEnable(GL_DEPTH_TEST);
  // Quads are hidden by the meshes in front of them but write no depth, so soft edges do not block
  // quads drawn later.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source colour is added unscaled, so alpha has to be multiplied in before blending.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  DrawLabels(camera, viewProj, eye, right, up);
  DrawWorldSprites(camera, viewProj, eye);

  for (const ParticleItem& item : particleItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    particles_.clear();
    // The seed comes from the component's address, so a system passes the same seed every frame as
    // long as it stays in place.
    ParticleField::Evaluate(*item.system, item.model, SeedOf(item.system), particles_);
    for (const ParticleField::Particle& p : particles_) {
      // Half the size, turned by the particle's rotation within the camera plane. At rotation 0,
      // ax is right and ay is up, each times half the size; at 90 degrees ax points up and ay
      // points left.
      const float c = std::cos(p.rotation) * p.size * 0.5f;
      const float s = std::sin(p.rotation) * p.size * 0.5f;
      const glm::vec3 ax = right * c + up * s;
      const glm::vec3 ay = -right * s + up * c;
      const std::array<glm::vec3, 4> corners{p.position - ax - ay, p.position - ax + ay,
                                             p.position + ax + ay, p.position + ax - ay};
      PushQuad(corners, {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)},
               p.color, glm::vec4(0.0f), {p.square ? MODE_FLAT : MODE_DOT, 0.0f});
      ++stats_.particles;
    }
  }
  // No particle uses a picture, so all systems go out in a single draw.
  FlushQuads(whiteTexture_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {

/// Screen pixels of a world point under `viewProj`, for a view of `extent` pixels.
glm::vec2 ToScreen(const glm::mat4& viewProj, glm::vec3 p, glm::vec2 extent) {
  const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
  // Keeps the division finite for points level with the eye. A point behind the camera has a
  // negative w and would come out mirrored, so callers first drop items whose centre is not beyond
  // the near plane.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // Maps -1 to 1 onto 0 to extent: clip x 1 with w 2 gives 0.5, then 0.75, which is pixel 600 of
  // 800.
  return (glm::vec2(clip) / w * 0.5f + 0.5f) * extent;
}

}  // namespace

// Both values are pixels of this camera's part of the window. A window 1080 high with viewport
// height 0.5 and a top band of 0.1 gives 540 and 54.
LabelRules GlRenderer::LabelRulesFor(const Camera& camera) const {
  LabelRules rules;
  rules.screenHeight = camera.viewport.w * static_cast<float>(size_.y);
  rules.topBand = camera.labelTopBand * rules.screenHeight;
  return rules;
}

// Works in two rounds, since a label can only be placed once all are known: the first lays out
// each text and measures its screen box, the second pushes the glyphs of those still visible.
// labelDraws_ and screenLabels_ are filled together and paired by index.
void GlRenderer::DrawLabels(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye,
                            glm::vec3 right, glm::vec3 up) {
  const glm::vec3 forward = camera.GetTransform().Forward();
  const float tanHalfFov = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const glm::vec2 extent{camera.viewport.z * static_cast<float>(size_.x),
                         camera.viewport.w * static_cast<float>(size_.y)};
  labelDraws_.clear();
  screenLabels_.clear();
  labelGlyphs_.clear();
  for (const TextItem& item : textItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    const WorldText& wt = *item.text;
    // Only the vertical scale affects the letters' size, and a scale of zero counts as 1.
    const float scaleY = glm::length(glm::vec3(item.model[1]));
    const float capWorld = wt.size * (scaleY > 0.0f ? scaleY : 1.0f);
    if (capWorld <= 0.0f) continue;
    // Sheet pixels to world units: the cap height is `size`.
    const float perPixel = capWorld / (atlas_.CapHeight() * TextAtlas::BASE_PIXELS);
    TextAtlas::LayoutOptions o;
    o.fontPixels = TextAtlas::BASE_PIXELS;
    o.bold = true;
    o.alignment = wt.align == TextAlign::Left    ? TextAnchor::MiddleLeft
                  : wt.align == TextAlign::Right ? TextAnchor::MiddleRight
                                                 : TextAnchor::MiddleCenter;
    // A label sits on a face; lift it towards the camera so the face never hides it.
    const glm::vec3 origin = glm::vec3(item.model[3]) - forward * 0.03f;
    // A label the camera passes close by would cover
    // the screen: it fades out as its letters grow past a share of the view's height.
    const float depth = glm::dot(origin - eye, forward);
    // Also keeps depth above zero for the divisions below, given a near plane that is not
    // negative.
    if (depth <= camera.nearClip) continue;
    // The view is 2 * depth * tanHalfFov high at this depth. With a 90 degree field of view, a cap
    // height of 0.5 at depth 5 is 0.05 of it and shows in full; at depth 2.5 it is 0.1, halfway
    // through the fade, so fade is 0.5.
    const float share = capWorld / (2.0f * depth * tanHalfFov);
    const float fade = 1.0f - glm::smoothstep(LABEL_FADE_FROM, LABEL_FADE_TO, share);
    if (fade <= 0.0f) continue;

    // Stores a position in labelGlyphs_ rather than a pointer, because later labels can make that
    // list reallocate.
    LabelDraw draw{&wt, origin, perPixel, labelGlyphs_.size(), 0};
    atlas_.Layout(wt.text, o, labelGlyphs_);
    draw.glyphCount = labelGlyphs_.size() - draw.firstGlyph;
    // A text without glyphs is left out of both lists, which keeps their indexes in step.
    if (draw.glyphCount == 0) continue;
    // The letters' screen box: the glyphs' width, the cap height around the origin.
    float minX = labelGlyphs_[draw.firstGlyph].min.x;
    float maxX = labelGlyphs_[draw.firstGlyph].max.x;
    for (std::size_t g = draw.firstGlyph; g < labelGlyphs_.size(); ++g) {
      minX = std::min(minX, labelGlyphs_[g].min.x);
      maxX = std::max(maxX, labelGlyphs_[g].max.x);
    }
    const glm::vec2 centre = ToScreen(viewProj, origin, extent);
    // Under an orthographic camera size on screen does not depend on depth. In perspective, a view
    // 1000 pixels high at depth 5 with tanHalfFov 1 gives 100 pixels per unit.
    const float pixelsPerUnit = camera.orthographic ? extent.y / (2.0f * camera.orthographicSize)
                                                    : extent.y / (2.0f * depth * tanHalfFov);
    ScreenLabel label;
    label.min = {centre.x + minX * perPixel * pixelsPerUnit,
                 centre.y - capWorld * 0.5f * pixelsPerUnit};
    label.max = {centre.x + maxX * perPixel * pixelsPerUnit,
                 centre.y + capWorld * 0.5f * pixelsPerUnit};
    label.depth = depth;
    label.alpha = fade;
    labelDraws_.push_back(draw);
    screenLabels_.push_back(label);
  }
  // Alpha is read again after this call, and the loop below expects screenLabels_ in its original
  // order.
  PlaceLabels(screenLabels_, LabelRulesFor(camera), labelOrder_);
  for (std::size_t i = 0; i < labelDraws_.size(); ++i) {
    const float alpha = screenLabels_[i].alpha;
    if (alpha <= 0.0f) continue;
    const LabelDraw& draw = labelDraws_[i];
    glm::vec4 color = draw.text->color;
    glm::vec4 outline = draw.text->outlineColor;
    // Letters and outline fade together; otherwise the rim would remain as the fill disappears.
    color.a *= alpha;
    outline.a *= alpha;
    PushGlyphs(
        std::span<const TextAtlas::Quad>(labelGlyphs_).subspan(draw.firstGlyph, draw.glyphCount),
        draw.origin, right * draw.perPixel, up * draw.perPixel, color, outline, 0.14f);
  }
  // Labels sample the glyph atlas, so they must go out before a sprite adds a quad with another
  // texture.
  FlushQuads(atlasTexture_);
}

// Has to run after DrawLabels in the same view, as it tests against that view's screenLabels_.
void GlRenderer::DrawWorldSprites(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye) {
  const glm::vec3 forward = camera.GetTransform().Forward();
  const glm::vec2 extent{camera.viewport.z * static_cast<float>(size_.x),
                         camera.viewport.w * static_cast<float>(size_.y)};
  const LabelRules rules = LabelRulesFor(camera);
  for (const SpriteItem& item : spriteItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    const WorldSprite& ws = *item.sprite;
    // The axes come from the object's own matrix, so a sprite keeps its orientation in the world,
    // whereas labels are built on the camera's right and up.
    const glm::vec3 xAxis = glm::vec3(item.model[0]) * (ws.size.x * 0.5f);
    const glm::vec3 yAxis = glm::vec3(item.model[1]) * (ws.size.y * 0.5f);
    const glm::vec3 centre = glm::vec3(item.model[3]);
    const float depth = glm::dot(centre - eye, forward);
    if (depth <= camera.nearClip) continue;
    ScreenLabel box;
    box.depth = depth;
    // The box starts at the centre and grows to take in the corners, which may project in any
    // order when the sprite is turned.
    box.min = box.max = ToScreen(viewProj, centre, extent);
    for (const glm::vec3 corner : {centre - xAxis - yAxis, centre - xAxis + yAxis,
                                   centre + xAxis + yAxis, centre + xAxis - yAxis}) {
      const glm::vec2 at = ToScreen(viewProj, corner, extent);
      box.min = glm::min(box.min, at);
      box.max = glm::max(box.max, at);
    }
    float fade = LabelFade(box, rules);
    // A nearer label over the picture hides it.
    for (const ScreenLabel& label : screenLabels_) {
      if (fade <= 0.0f) break;
      // Counts only labels that are still visible and nearer than the sprite's centre; boxes that
      // merely touch do not overlap. One hit hides the sprite entirely.
      const bool over = label.alpha > 0.0f && label.depth < depth && label.min.x < box.max.x &&
                        box.min.x < label.max.x && label.min.y < box.max.y &&
                        box.min.y < label.max.y;
      if (over) fade = 0.0f;
    }
    if (fade <= 0.0f) continue;
    glm::vec4 color = ws.color;
    color.a *= fade;
    PushQuad({centre - xAxis - yAxis, centre - xAxis + yAxis, centre + xAxis + yAxis,
              centre + xAxis - yAxis},
             {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)}, color,
             glm::vec4(0.0f), {MODE_TEXTURE, 0.0f});
    // Flushed one at a time, because each sprite may need its own texture and a batch has just
    // one.
    FlushQuads(TextureOf(ws.sprite.get(), ws.sprite));
  }
}

// Resets the viewport to the whole window and drops any scissor, so the screen passes do not
// inherit a camera's area. Without a depth test, what is pushed later covers what came before.
void GlRenderer::BeginScreenPass() {
  glViewport(0, 0, size_.x, size_.y);
  quad_.Use();
  // Screen pixels, origin at the bottom left, to clip space.
  glm::mat4 ortho(1.0f);
  // With a width of 800, pixel 0 maps to -1, 400 to 0 and 800 to 1.
  ortho[0][0] = 2.0f / static_cast<float>(size_.x);
  ortho[1][1] = 2.0f / static_cast<float>(size_.y);
  ortho[3][0] = -1.0f;
  ortho[3][1] = -1.0f;
  glUniformMatrix4fv(quad_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(ortho));
  glUniform1f(quad_.Uniform("uUseFog"), 0.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_SCISSOR_TEST);
}

// Draws the items in list order, which decides what lies on top, and joins neighbours into one
// batch for as long as texture and clipping stay the same.
void GlRenderer::DrawUi() {
  UiDrawList::Build(ui_);
  stats_.uiItems = static_cast<int>(ui_.size());
  if (ui_.empty()) return;
  BeginScreenPass();

  GLuint texture = whiteTexture_;
  bool clipped = false;
  glm::vec4 clip{0.0f};
  for (const UiDrawItem& item : ui_) {
    GLuint wanted = atlasTexture_;
    if (item.kind == UiDrawKind::Image) {
      std::shared_ptr<const Sprite> shared;
      if (item.sprite) {
        // The draw item holds a bare sprite pointer; the shared one is available only when the
        // graphic is an Image, and stays null otherwise.
        if (const auto* image = dynamic_cast<const Image*>(item.graphic))
          shared = image->GetSprite();
      }
      wanted = item.sprite ? TextureOf(item.sprite, shared) : whiteTexture_;
    }
    // The queued quads belong to the old texture and scissor, so they are flushed before either
    // changes. Clip rectangles are compared only for clipped items.
    if (wanted != texture || item.clipped != clipped || (item.clipped && item.clipRect != clip)) {
      FlushQuads(texture);
      texture = wanted;
      if (item.clipped) {
        glEnable(GL_SCISSOR_TEST);
        // Rounds outwards so partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21, a
        // width of 11. An inverted rectangle gets size 0, since glScissor rejects negative sizes.
        const int x0 = static_cast<int>(std::floor(item.clipRect.x));
        const int y0 = static_cast<int>(std::floor(item.clipRect.y));
        const int x1 = static_cast<int>(std::ceil(item.clipRect.z));
        const int y1 = static_cast<int>(std::ceil(item.clipRect.w));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      clipped = item.clipped;
      clip = item.clipRect;
    }
    const auto& c = item.corners;
    if (item.kind == UiDrawKind::Image) {
      const std::array<glm::vec3, 4> corners{glm::vec3(c[0], 0.0f), glm::vec3(c[1], 0.0f),
                                             glm::vec3(c[2], 0.0f), glm::vec3(c[3], 0.0f)};
      const glm::vec4 u = item.uv;
      const std::array<glm::vec2, 4> uv{glm::vec2(u.x, u.y), glm::vec2(u.x, u.w),
                                        glm::vec2(u.z, u.w), glm::vec2(u.z, u.y)};
      // A fill of 1 needs no angular cut and is drawn as a plain picture.
      const bool radial = item.radialFill < 1.0f;
      PushQuad(corners, uv, item.color, glm::vec4(0.0f),
               {radial ? MODE_RADIAL : MODE_TEXTURE, item.radialFill});
    } else {
      // The bottom and left edges give the box its size and, divided by their lengths, the text's
      // axes, so text turns with its rectangle. An edge of zero length would divide by zero and is
      // skipped.
      const glm::vec2 ex = c[3] - c[0];
      const glm::vec2 ey = c[1] - c[0];
      const float w = glm::length(ex);
      const float h = glm::length(ey);
      if (w <= 0.0f || h <= 0.0f) continue;
      TextAtlas::LayoutOptions o;
      o.fontPixels = item.fontSizePixels;
      o.bold = item.bold;
      o.alignment = item.alignment;
      o.wrap = item.wrap;
      o.box = {w, h};
      PushText(item.text, o, glm::vec3(c[0], 0.0f), glm::vec3(ex / w, 0.0f),
               glm::vec3(ey / h, 0.0f), item.color, item.outline,
               item.outline.a > 0.0f ? UI_OUTLINE_FIELD : 0.0f);
    }
  }
  FlushQuads(texture);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

// Empties the shared label list after drawing, so a label shows for one call and has to be added
// again to stay on screen.
void GlRenderer::DrawOverlay() {
  auto& labels = Overlay::Labels();
  if (labels.empty()) return;
  BeginScreenPass();
  for (const Overlay::Label& label : labels) {
    // Overlay rectangles are measured from the top left of the screen.
    TextAtlas::LayoutOptions o;
    o.fontPixels = static_cast<float>(label.fontSize);
    o.alignment = TextAnchor::UpperLeft;
    o.box = {label.rect.z, label.rect.w};
    o.shrinkToFit = false;
    // Converts to the bottom left corner of the box: with a window 600 high, a label at y 10 and
    // 20 high starts at 570.
    const glm::vec3 origin{label.rect.x, static_cast<float>(size_.y) - label.rect.y - label.rect.w,
                           0.0f};
    PushText(label.text, o, origin, {1, 0, 0}, {0, 1, 0}, glm::vec4(1.0f),
             glm::vec4(0.0f, 0.0f, 0.0f, 0.85f), 0.12f);
  }
  FlushQuads(atlasTexture_);
  glDisable(GL_BLEND);
  labels.clear();
}

}  // namespace Engine
