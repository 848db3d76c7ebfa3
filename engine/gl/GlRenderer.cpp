/*
 * Draws a World into an offscreen framebuffer and copies the result out on request. Initialize
 * builds the shaders, buffers and textures, and needs a current GL context, as do the destructor
 * and the drawing calls. Render then walks the object tree into flat per-kind lists, runs the
 * cameras over those lists with the UI pass between the two camera groups, and resolves the
 * samples. Present and ReadPixels take the resolved image and do nothing until haveFrame_ says
 * there is one. Sprite textures are made on first use and cached by sprite address, with a weak
 * pointer that tells whether the entry is still valid.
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
#include "engine/gl/GlShaders.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldSprite.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace Engine {

using namespace GlPass;

GlRenderer::GlRenderer() = default;

// The context must still be current here. GL ignores the name 0 in delete calls, so members that
// Initialize never reached need no check.
GlRenderer::~GlRenderer() {
  DestroyTargets();
  for (MeshBuffers& m : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteTextures(1, &whiteTexture_);
  for (auto& [sprite, entry] : textures_)
    glDeleteTextures(1, &entry.id);
}

// Stops at the first failure. Whatever was created before it stays in the members, and the
// destructor releases it.
bool GlRenderer::Initialize(const std::string& assetsDir, int msaaSamples, std::string& error) {
  const std::string regular = TextAtlas::FindFont("DejaVuSans.ttf", assetsDir);
  const std::string bold = TextAtlas::FindFont("DejaVuSans-Bold.ttf", assetsDir);
  if (regular.empty() || bold.empty()) {
    error = "DejaVu Sans (DejaVuSans.ttf, DejaVuSans-Bold.ttf) is in none of the font folders";
    return false;
  }
  if (!atlas_.Build(regular, bold, error)) return false;
  if (!lit_.Build("lit", GlShaders::LIT_VS, GlShaders::LIT_FS, error)) return false;
  if (!shadow_.Build("shadow", GlShaders::SHADOW_VS, GlShaders::SHADOW_FS, error)) return false;
  if (!quad_.Build("quad", GlShaders::QUAD_VS, GlShaders::QUAD_FS, error)) return false;

  // The index is the MeshKind value, so meshes_ must have a slot for each kind built here.
  for (int k = 0; k < 6; ++k) {
    const MeshData data = MeshBuilder::Build(static_cast<MeshKind>(k));
    MeshBuffers& m = meshes_[k];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The vertex array records the index buffer binding, so this bind has to happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    m.count = static_cast<GLsizei>(data.indices.size());
  }

  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // Room for 24576 vertices, which is 4096 quads at six vertices each. Only storage is reserved
  // here, and the contents are streamed in later.
  quadCapacity_ = 6 * 4096;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * sizeof(QuadVertex)),
               nullptr, GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, outline)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(QuadVertex, params)));
  glBindVertexArray(0);

  // The atlas has one byte per texel. With the default alignment of 4, GL would expect padding
  // after each row whose width is not a multiple of 4, and the image would come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.Width(), atlas_.Height(), 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas_.Pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter reads mipmaps. This texture has none and would be incomplete
  // without a plain filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Limits the request to what the driver offers: 8 with a maximum of 4 gives 4, and a negative
  // value gives 0, which turns multisampling off.
  samples_ = std::clamp(msaaSamples, 0, static_cast<int>(maxSamples));
  EnsureTargets();
  // GL keeps an error until it is asked for, so this one check covers the setup calls above.
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = fmt::format("OpenGL error 0x{:x} while setting the renderer up", status);
    return false;
  }
  Log::Info("renderer: {} {}, {} glyphs, {}x MSAA",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VERSION)), atlas_.GlyphCount(), samples_);
  return true;
}

void GlRenderer::SetDrawableSize(glm::ivec2 size) {
  // A window can report a zero size, for example when minimised, and a framebuffer cannot be
  // complete with zero-sized attachments. Only the number is stored here; the next Render rebuilds
  // the targets.
  size_ = glm::max(size, glm::ivec2(1));
}

void GlRenderer::DestroyTargets() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &resolveColor_);
  glDeleteRenderbuffers(1, &resolveDepth_);
  // Zeroing the names makes a second call harmless and makes EnsureTargets rebuild, since it tests
  // resolveFbo_.
  msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
}

// Cheap to call every frame: it returns at once unless the size has changed or no target exists
// yet.
void GlRenderer::EnsureTargets() {
  if (targetSize_ == size_ && resolveFbo_) return;
  DestroyTargets();
  targetSize_ = size_;
  auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // A sample count of 0 gives an ordinary renderbuffer, so the same code makes both targets.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size_.x, size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size_.x,
                                     size_.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("renderer: the {}x{} framebuffer ({} samples) is incomplete", size_.x, size_.y,
                 samples);
    }
  };
  // The resolve target gets depth and stencil too, because without multisampling the scene is
  // drawn straight into it.
  makeTarget(resolveFbo_, resolveColor_, resolveDepth_, 0);
  if (samples_ > 0) makeTarget(msaaFbo_, msaaColor_, msaaDepth_, samples_);
  // New renderbuffers have undefined contents, so there is nothing to present until Render has
  // finished.
  haveFrame_ = false;
}

// Rebuilds the lists from nothing each frame. They hold raw pointers into the World, so they are
// good only while its objects live.
void GlRenderer::Gather(World& world) {
  cameras_.clear();
  meshItems_.clear();
  textItems_.clear();
  spriteItems_.clear();
  particleItems_.clear();
  for (Transform* root : world.Roots())
    GatherTree(*root, glm::mat4(1.0f), false);
  // The stable sort keeps cameras of equal depth in hierarchy order, so their drawing order does
  // not change from frame to frame.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// Animator poses are applied here without touching the Transforms. `correction` is a world-space
// matrix with the poses of the ancestors, and `corrected` is false while it is still identity,
// which saves a multiplication per object. An inactive or destroyed object drops its whole
// subtree.
void GlRenderer::GatherTree(Transform& t, const glm::mat4& correction, bool corrected) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy() || go.IsDestroyed()) return;
  glm::mat4 world = corrected ? correction * t.LocalToWorld() : t.LocalToWorld();
  glm::mat4 childCorrection = correction;
  bool childCorrected = corrected;
  // Animators get a pass of their own because the pose must be known before this object's items
  // are built, whatever the component order.
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (!comp->IsEnabled() || comp->IsDestroyed()) continue;
    if (dynamic_cast<Canvas*>(comp)) return;  // the UI is drawn from its own list
    if (auto* animator = dynamic_cast<Animator*>(comp)) {
      const glm::mat4 pose = animator->CurrentPose();
      if (pose != glm::mat4(1.0f)) {
        const glm::mat4& a = t.LocalToWorld();
        // The pose belongs between this object's matrix and its children's local ones. Since the
        // children already have `a` in their world matrices, it is undone, the pose applied, and
        // `a` put back. If `a` moves by 5 along x and the pose scales by 2, a child at x = 6 goes
        // to 1, then 2, then 7.
        childCorrection = correction * a * pose * glm::inverse(a);
        childCorrected = true;
        world = childCorrection * a;
      }
    }
  }
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (!comp->IsEnabled() || comp->IsDestroyed()) continue;
    if (auto* mesh = dynamic_cast<MeshRenderer*>(comp)) {
      MeshItem item;
      item.renderer = mesh;
      // Read from right to left: the mesh is sized first and then shifted, so the offset is not
      // multiplied by the size.
      item.model = world * glm::translate(glm::mat4(1.0f), mesh->offset) *
                   glm::scale(glm::mat4(1.0f), mesh->size);
      item.layer = go.Layer();
      item.centre = glm::vec3(item.model[3]);
      // Half the diagonal of a unit cube under this matrix, as long as its axes stay
      // perpendicular. Column lengths of 2, 1 and 2 give 0.5 * sqrt(9) = 1.5.
      item.radius = 0.5f * std::sqrt(glm::dot(glm::vec3(item.model[0]), glm::vec3(item.model[0])) +
                                     glm::dot(glm::vec3(item.model[1]), glm::vec3(item.model[1])) +
                                     glm::dot(glm::vec3(item.model[2]), glm::vec3(item.model[2])));
      meshItems_.push_back(item);
    } else if (auto* text = dynamic_cast<WorldText*>(comp)) {
      if (!text->text.empty()) textItems_.push_back({text, world, go.Layer()});
    } else if (auto* picture = dynamic_cast<WorldSprite*>(comp)) {
      if (picture->sprite && picture->color.a > 0.0f) {
        spriteItems_.push_back({picture, world, go.Layer()});
      }
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
      if (ps->IsAlive()) particleItems_.push_back({ps, world, go.Layer()});
    } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
      cameras_.push_back(cam);
    }
  }
  for (Transform* child : t.Children())
    GatherTree(*child, childCorrection, childCorrected);
}

void GlRenderer::Render(World& world) {
  ++frame_;
  stats_ = {};
  // Must come before the bind below, since a size change replaces the framebuffer names.
  EnsureTargets();
  Gather(world);
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
  glViewport(0, 0, size_.x, size_.y);
  // glClear obeys the scissor box and the write masks, so state left by earlier drawing has to be
  // reset first.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.16f, 0.2f, 0.3f, 1.0f);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  for (const Camera* cam : cameras_) {
    if (cam->depth <= 0.0f) DrawCamera(*cam);
  }
  DrawUi();
  for (const Camera* cam : cameras_) {
    if (cam->depth > 0.0f) DrawCamera(*cam);
  }
  DrawOverlay();

  if (samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Resolving needs equal source and destination rectangles, so no scaling can be done in this
    // step.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  haveFrame_ = true;

  // Textures of sprites that are gone.
  if (frame_ % 300 == 0) {
    // Runs every 300th frame. erase returns the next iterator, so only the other branch may
    // advance.
    for (auto it = textures_.begin(); it != textures_.end();) {
      if (it->second.sprite.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Leaves the window's framebuffer bound. The scissor test is switched off because it would clip
// the copy.
void GlRenderer::Present() {
  if (!haveFrame_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::ReadPixels(std::vector<unsigned char>& rgba, glm::ivec2& size) {
  if (!haveFrame_) return false;
  // The size the targets were made with, as size_ may have been changed since that frame.
  size = targetSize_;
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(bottomUp.size());
  for (int y = 0; y < size.y; ++y) {
    // GL returns the bottom row first. With a height of 3, output row 0 is read from row 2.
    std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                bottomUp.data() + row * static_cast<std::size_t>(size.y - 1 - y), row);
  }
  // Blending can leave alpha below 255 in the target, which would make the saved picture partly
  // see-through.
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  return true;
}

void GlRenderer::Warmup(World& world) {
  // Overlay labels belong to the next real frame.
  auto labels = Overlay::Labels();
  Render(world);
  Overlay::Labels() = std::move(labels);
  glFinish();
  // Keeps Present and ReadPixels from using the warm-up image.
  haveFrame_ = false;
}

// The returned name is not needed; the call is made for the cache entry it leaves behind.
void GlRenderer::Prewarm(const std::shared_ptr<const Sprite>& sprite) {
  if (sprite) TextureOf(sprite.get(), sprite);
}

// Falls back to the white texture when there is no usable picture. The size test also protects the
// copy loop below from reading past the pixels. A cached texture is found with `raw` alone, but a
// new one is made only when `shared` is given.
GLuint GlRenderer::TextureOf(const Sprite* raw, const std::shared_ptr<const Sprite>& shared) {
  // Pictures made by code are painted here, when a texture first needs them.
  if (!raw || raw->width <= 0 || raw->height <= 0 ||
      raw->Pixels().size() < static_cast<std::size_t>(raw->width) * raw->height * 4) {
    return whiteTexture_;
  }
  auto it = textures_.find(raw);
  if (it != textures_.end()) {
    // An equal address is not enough: the lock must also give back this very sprite.
    const auto alive = it->second.sprite.lock();
    if (alive.get() == raw) return it->second.id;
    // The address was freed and reused by another sprite.
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  // Without an owner to watch, a later reuse of the address could not be noticed, so nothing is
  // cached.
  if (!shared) return whiteTexture_;
  // Premultiplied, rows from the bottom: v grows upwards.
  const int w = raw->width;
  const int h = raw->height;
  std::vector<unsigned char> data(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = raw->Pixels().data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    unsigned char* dst = data.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      // Adding 127 before dividing rounds to nearest: colour 100 at alpha 129 is 12900 / 255 =
      // 50.6 and is stored as 51. Premultiplying keeps the colour of transparent pixels from
      // bleeding into edges when the texture is filtered or reduced to mipmaps.
      const unsigned a = src[x * 4 + 3];
      for (int k = 0; k < 3; ++k)
        dst[x * 4 + k] = static_cast<unsigned char>((src[x * 4 + k] * a + 127) / 255);
      dst[x * 4 + 3] = static_cast<unsigned char>(a);
    }
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The entry holds the sprite weakly, so the cache does not keep it alive.
  textures_[raw] = {shared, id};
  return id;
}

// glUniform calls act on the program in use, so `p` must be bound before this is called.
void GlRenderer::SetFogUniforms(const GlProgram& p, glm::vec3 eye, glm::vec3 fog) const {
  glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
  glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(fog));
  glUniform2f(p.Uniform("uFog"), look.fogStart, look.fogEnd);
}

// The viewport is in fractions of the drawable, with y from the bottom. On 540 x 960, (0, 0.25, 1,
// 0.5) gives origin (0, 240) and extent (540, 480).
void GlRenderer::DrawCamera(const Camera& camera) {
  const glm::ivec2 origin{static_cast<int>(std::lround(camera.viewport.x * size_.x)),
                          static_cast<int>(std::lround(camera.viewport.y * size_.y))};
  const glm::ivec2 extent{static_cast<int>(std::lround(camera.viewport.z * size_.x)),
                          static_cast<int>(std::lround(camera.viewport.w * size_.y))};
  // Also keeps the aspect ratio below from dividing by zero.
  if (extent.x <= 0 || extent.y <= 0) return;
  glViewport(origin.x, origin.y, extent.x, extent.y);
  // glClear ignores the viewport, so the scissor box is what keeps the clear inside this camera's
  // area.
  glEnable(GL_SCISSOR_TEST);
  glScissor(origin.x, origin.y, extent.x, extent.y);
  // With depth writes off, the depth clear would have no effect.
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const float aspect = static_cast<float>(extent.x) / static_cast<float>(extent.y);
  const glm::mat4 view = camera.ViewMatrix();
  const glm::mat4 engineProj = camera.ProjectionMatrix(aspect);
  // Only the matrix for GL is converted; DrawMeshes also receives the product with the engine's
  // own projection.
  const glm::mat4 viewProj = ClipSpace::ToGl(engineProj) * view;
  const Transform& ct = camera.GetTransform();
  const glm::vec3 eye = ct.Position();
  // A camera that clears depth only keeps the colours already drawn beneath it.
  if (!camera.clearDepthOnly) DrawBackground(camera, viewProj, eye);
  DrawMeshes(camera, viewProj, engineProj * view, eye);
  DrawParticlesAndLabels(camera, viewProj, eye, ct.Right(), ct.Up());
  // Gives the full drawable back to the passes that follow, such as the UI.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size_.x, size_.y);
}

}  // namespace Engine
