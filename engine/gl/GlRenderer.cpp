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
namespace {

// Quad shader modes.
constexpr float MODE_TEXTURE = 0.0f;
constexpr float MODE_TEXT = 1.0f;
/// A world label's letters, as a share of the view's height, where it starts and ends fading.
constexpr float LABEL_FADE_FROM = 0.08f;
constexpr float LABEL_FADE_TO = 0.12f;
/// How far a UI text's rim reaches out of the letters, in the glyph field's units.
constexpr float UI_OUTLINE_FIELD = 0.12f;
constexpr float MODE_RADIAL = 2.0f;
constexpr float MODE_DOT = 3.0f;
constexpr float MODE_FLAT = 4.0f;

const char* LIT_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProj * w;
}
)";

const char* LIT_FS = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform float uEmission;
uniform float uRim;
uniform float uTwoSided;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  if (uTwoSided > 0.5 && dot(n, v) < 0.0) n = -n;
  float ndl = dot(n, uToLight);
  // A soft, wrapped light: shapes read clearly without hard black sides.
  float diffuse = smoothstep(-0.25, 0.95, ndl);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 base = uColor.rgb;
  vec3 col = base * (ambient + uLightColor * diffuse);
  vec3 h = normalize(uToLight + v);
  col += uLightColor * pow(max(dot(n, h), 0.0), 48.0) * 0.22;
  float fres = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
  col += fres * 0.12 * uSky;
  col += fres * uRim * vec3(1.0, 0.96, 0.92);
  col += base * uEmission;
  float dist = length(uCameraPos - vWorld);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  col = mix(col, uFogColor, f * (2.0 - f));
  fragColor = vec4(col, uColor.a);
}
)";

const char* SHADOW_VS = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec3 uToLight;
uniform float uPlaneY;
out float vHeight;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  float h = w.y - uPlaneY;
  vHeight = h;
  vec3 p = w.xyz - uToLight * (h / max(uToLight.y, 0.2));
  p.y = uPlaneY + 0.004;
  vWorld = p;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* SHADOW_FS = R"(
in float vHeight;
in vec3 vWorld;
uniform float uAlpha;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  if (vHeight < 0.015) discard;
  float dist = length(uCameraPos - vWorld);
  float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  float a = uAlpha * clamp(1.0 - vHeight * 0.12, 0.35, 1.0) * (1.0 - f);
  fragColor = vec4(0.06, 0.08, 0.20, 1.0) * a;
}
)";

const char* QUAD_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* QUAD_FS = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform float uUseFog;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  int mode = int(vParams.x + 0.5);
  vec4 c = vec4(0.0);
  if (mode == 1) {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.75, 0.002);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    vec4 body = vec4(vColor.rgb, 1.0) * vColor.a * fill;
    if (vParams.y > 0.0) {
      float edge = 0.5 - vParams.y;
      float o = smoothstep(edge - w, edge + w, d);
      vec4 rim = vec4(vOutline.rgb, 1.0) * vOutline.a * o;
      c = body + rim * (1.0 - body.a);
    } else {
      c = body;
    }
  } else if (mode == 3) {
    float r = length(vUv - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.45, 1.0, r);
    c = vec4(vColor.rgb, 1.0) * vColor.a * a;
  } else if (mode == 4) {
    c = vec4(vColor.rgb, 1.0) * vColor.a;
  } else {
    if (mode == 2) {
      vec2 p = vParams.zw - vec2(0.5);
      float turn = atan(p.x, p.y) / 6.2831853;
      if (turn < 0.0) turn += 1.0;
      if (turn > vParams.y) discard;
    }
    vec4 t = texture(uTexture, vUv);
    c = vec4(t.rgb * vColor.rgb, t.a) * vColor.a;
  }
  if (uUseFog > 0.5) {
    float dist = length(uCameraPos - vWorld);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor * c.a, f * (2.0 - f));
  }
  if (c.a <= 0.001) discard;
  fragColor = c;
}
)";

glm::vec3 FogColor(const Camera& camera) {
  return glm::mix(glm::vec3(camera.clearColor), glm::vec3(1.0f), 0.45f);
}

std::uint32_t SeedOf(const void* p) {
  const auto v = reinterpret_cast<std::uintptr_t>(p);
  return static_cast<std::uint32_t>(v ^ (v >> 32));
}

}  // namespace

GlRenderer::GlRenderer() = default;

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

bool GlRenderer::Initialize(const std::string& assetsDir, int msaaSamples, std::string& error) {
  const std::string regular = TextAtlas::FindFont("DejaVuSans.ttf", assetsDir);
  const std::string bold = TextAtlas::FindFont("DejaVuSans-Bold.ttf", assetsDir);
  if (regular.empty() || bold.empty()) {
    error = "DejaVu Sans (DejaVuSans.ttf, DejaVuSans-Bold.ttf) is in none of the font folders";
    return false;
  }
  if (!atlas_.Build(regular, bold, error)) return false;
  if (!lit_.Build("lit", LIT_VS, LIT_FS, error)) return false;
  if (!shadow_.Build("shadow", SHADOW_VS, SHADOW_FS, error)) return false;
  if (!quad_.Build("quad", QUAD_VS, QUAD_FS, error)) return false;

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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::clamp(msaaSamples, 0, static_cast<int>(maxSamples));
  EnsureTargets();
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
  size_ = glm::max(size, glm::ivec2(1));
}

void GlRenderer::DestroyTargets() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &resolveColor_);
  glDeleteRenderbuffers(1, &resolveDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
}

void GlRenderer::EnsureTargets() {
  if (targetSize_ == size_ && resolveFbo_) return;
  DestroyTargets();
  targetSize_ = size_;
  auto makeTarget = [&](GLuint& fbo, GLuint& color, GLuint& depth, int samples) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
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
  makeTarget(resolveFbo_, resolveColor_, resolveDepth_, 0);
  if (samples_ > 0) makeTarget(msaaFbo_, msaaColor_, msaaDepth_, samples_);
  haveFrame_ = false;
}

void GlRenderer::Gather(World& world) {
  cameras_.clear();
  meshItems_.clear();
  textItems_.clear();
  spriteItems_.clear();
  particleItems_.clear();
  for (Transform* root : world.Roots())
    GatherTree(*root, glm::mat4(1.0f), false);
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void GlRenderer::GatherTree(Transform& t, const glm::mat4& correction, bool corrected) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy() || go.IsDestroyed()) return;
  glm::mat4 world = corrected ? correction * t.LocalToWorld() : t.LocalToWorld();
  glm::mat4 childCorrection = correction;
  bool childCorrected = corrected;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (!comp->IsEnabled() || comp->IsDestroyed()) continue;
    if (dynamic_cast<Canvas*>(comp)) return;  // the UI is drawn from its own list
    if (auto* animator = dynamic_cast<Animator*>(comp)) {
      const glm::mat4 pose = animator->CurrentPose();
      if (pose != glm::mat4(1.0f)) {
        const glm::mat4& a = t.LocalToWorld();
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
      item.model = world * glm::translate(glm::mat4(1.0f), mesh->offset) *
                   glm::scale(glm::mat4(1.0f), mesh->size);
      item.layer = go.Layer();
      item.centre = glm::vec3(item.model[3]);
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
  EnsureTargets();
  Gather(world);
  glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
  glViewport(0, 0, size_.x, size_.y);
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
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  haveFrame_ = true;

  // Textures of sprites that are gone.
  if (frame_ % 300 == 0) {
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
  size = targetSize_;
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  std::vector<unsigned char> bottomUp(row * static_cast<std::size_t>(size.y));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(bottomUp.size());
  for (int y = 0; y < size.y; ++y) {
    std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                bottomUp.data() + row * static_cast<std::size_t>(size.y - 1 - y), row);
  }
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
  haveFrame_ = false;
}

void GlRenderer::Prewarm(const std::shared_ptr<const Sprite>& sprite) {
  if (sprite) TextureOf(sprite.get(), sprite);
}

GLuint GlRenderer::TextureOf(const Sprite* raw, const std::shared_ptr<const Sprite>& shared) {
  if (!raw || raw->width <= 0 || raw->height <= 0 ||
      raw->pixels.size() < static_cast<std::size_t>(raw->width) * raw->height * 4) {
    return whiteTexture_;
  }
  auto it = textures_.find(raw);
  if (it != textures_.end()) {
    const auto alive = it->second.sprite.lock();
    if (alive.get() == raw) return it->second.id;
    // The address was freed and reused by another sprite.
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  if (!shared) return whiteTexture_;
  // Premultiplied, rows from the bottom: v grows upwards.
  const int w = raw->width;
  const int h = raw->height;
  std::vector<unsigned char> data(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = raw->pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    unsigned char* dst = data.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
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
  textures_[raw] = {shared, id};
  return id;
}

void GlRenderer::SetFogUniforms(const GlProgram& p, glm::vec3 eye, glm::vec3 fog) const {
  glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(eye));
  glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(fog));
  glUniform2f(p.Uniform("uFog"), look.fogStart, look.fogEnd);
}

void GlRenderer::DrawCamera(const Camera& camera) {
  const glm::ivec2 origin{static_cast<int>(std::lround(camera.viewport.x * size_.x)),
                          static_cast<int>(std::lround(camera.viewport.y * size_.y))};
  const glm::ivec2 extent{static_cast<int>(std::lround(camera.viewport.z * size_.x)),
                          static_cast<int>(std::lround(camera.viewport.w * size_.y))};
  if (extent.x <= 0 || extent.y <= 0) return;
  glViewport(origin.x, origin.y, extent.x, extent.y);
  glEnable(GL_SCISSOR_TEST);
  glScissor(origin.x, origin.y, extent.x, extent.y);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const float aspect = static_cast<float>(extent.x) / static_cast<float>(extent.y);
  const glm::mat4 view = camera.ViewMatrix();
  const glm::mat4 engineProj = camera.ProjectionMatrix(aspect);
  const glm::mat4 viewProj = ClipSpace::ToGl(engineProj) * view;
  const Transform& ct = camera.GetTransform();
  const glm::vec3 eye = ct.Position();
  if (!camera.clearDepthOnly) DrawBackground(camera, viewProj, eye);
  DrawMeshes(camera, viewProj, engineProj * view, eye);
  DrawParticlesAndLabels(camera, viewProj, eye, ct.Right(), ct.Up());
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size_.x, size_.y);
}

void GlRenderer::DrawBackground(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye) {
  // The sky fades from the clear colour at the top to the haze at the horizon; the ground
  // plane below is drawn as a mesh so that it takes fog like the track.
  const glm::vec3 fog = FogColor(camera);
  const glm::vec3 top = glm::vec3(camera.clearColor) * 0.9f;
  const glm::vec3 forward = camera.GetTransform().Forward();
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
  glUniformMatrix4fv(quad_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(glm::mat4(1.0f)));
  glUniform1f(quad_.Uniform("uUseFog"), 0.0f);
  // Bands from the bottom of the screen up: haze below the horizon, then haze to sky.
  const float mid = horizon + (1.0f - horizon) * 0.35f;
  const std::array<std::pair<float, glm::vec3>, 4> stops{
      std::pair{-1.0f, fog}, std::pair{horizon, fog}, std::pair{mid, glm::mix(fog, top, 0.6f)},
      std::pair{1.0f, top}};
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    const auto [y0, c0] = stops[i];
    const auto [y1, c1] = stops[i + 1];
    if (y1 <= y0) continue;
    const std::size_t first = quads_.size();
    PushQuad({glm::vec3(-1, y0, 0), glm::vec3(-1, y1, 0), glm::vec3(1, y1, 0), glm::vec3(1, y0, 0)},
             {}, glm::vec4(c0, 1.0f), glm::vec4(0.0f), {MODE_FLAT, 0.0f});
    for (std::size_t v = first; v < quads_.size(); ++v) {
      if (quads_[v].position.y > y0) quads_[v].color = glm::vec4(c1, 1.0f);
    }
  }
  FlushQuads(whiteTexture_);

  if (look.groundColor.a > 0.0f) {
    lit_.Use();
    const float extent = look.fogEnd * 2.5f;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {eye.x, look.groundY, eye.z});
    model = glm::scale(model, {extent * 2.0f, 1.0f, extent * 2.0f});
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(lit_.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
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

void GlRenderer::DrawMeshes(const Camera& camera, const glm::mat4& viewProj,
                            const glm::mat4& engineViewProj, glm::vec3 eye) {
  const ClipSpace::Frustum frustum = ClipSpace::FrustumOf(engineViewProj);
  const glm::vec3 forward = camera.GetTransform().Forward();
  drawOrder_.clear();
  for (MeshItem& item : meshItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    if (!frustum.SphereVisible(item.centre, item.radius)) continue;
    item.sortDepth = glm::dot(item.centre - eye, forward);
    drawOrder_.push_back(&item);
  }
  // Opaque first, near to far; then transparent, far to near.
  std::sort(drawOrder_.begin(), drawOrder_.end(), [](const MeshItem* a, const MeshItem* b) {
    const bool ta = a->renderer->material.color.a < 0.999f;
    const bool tb = b->renderer->material.color.a < 0.999f;
    if (ta != tb) return tb;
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
  std::size_t firstTransparent = drawOrder_.size();
  int boundKind = -1;
  auto draw = [&](const MeshItem& item) {
    const Material& m = item.renderer->material;
    const int kind = static_cast<int>(item.renderer->mesh);
    const glm::mat3 linear(item.model);
    const float det = glm::determinant(linear);
    if (std::abs(det) < 1e-12f) return;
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
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    for (std::size_t i = 0; i < firstTransparent; ++i) {
      const MeshItem& item = *drawOrder_[i];
      if (!item.renderer->castShadows) continue;
      if (item.centre.y + item.radius < look.shadowPlaneY + 0.015f) continue;
      const int kind = static_cast<int>(item.renderer->mesh);
      glUniformMatrix4fv(uShadowModel, 1, GL_FALSE, glm::value_ptr(item.model));
      glBindVertexArray(meshes_[kind].vao);
      glDrawElements(GL_TRIANGLES, meshes_[kind].count, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
    }
    glDisable(GL_STENCIL_TEST);
    boundKind = -1;
    lit_.Use();
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t i = firstTransparent; i < drawOrder_.size(); ++i)
    draw(*drawOrder_[i]);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

void GlRenderer::PushQuad(const std::array<glm::vec3, 4>& c, const std::array<glm::vec2, 4>& uv,
                          glm::vec4 color, glm::vec4 outline, glm::vec2 params) {
  // Corners: bottom left, top left, top right, bottom right.
  static constexpr std::array<int, 6> ORDER{0, 1, 2, 0, 2, 3};
  static constexpr std::array<glm::vec2, 4> LOCAL{glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1),
                                                  glm::vec2(1, 0)};
  for (int i : ORDER) {
    const auto k = static_cast<std::size_t>(i);
    quads_.push_back(
        {c[k], uv[k], color, outline, glm::vec4(params.x, params.y, LOCAL[k].x, LOCAL[k].y)});
  }
}

void GlRenderer::FlushQuads(GLuint texture) {
  if (quads_.empty()) return;
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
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

void GlRenderer::DrawParticlesAndLabels(const Camera& camera, const glm::mat4& viewProj,
                                        glm::vec3 eye, glm::vec3 right, glm::vec3 up) {
  const glm::vec3 fog = FogColor(camera);
  quad_.Use();
  glUniformMatrix4fv(quad_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1f(quad_.Uniform("uUseFog"), 1.0f);
  SetFogUniforms(quad_, eye, fog);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  DrawLabels(camera, viewProj, eye, right, up);
  DrawWorldSprites(camera, viewProj, eye);

  for (const ParticleItem& item : particleItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    particles_.clear();
    ParticleField::Evaluate(*item.system, item.model, SeedOf(item.system), particles_);
    for (const ParticleField::Particle& p : particles_) {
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
  FlushQuads(whiteTexture_);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

namespace {

/// Screen pixels of a world point under `viewProj`, for a view of `extent` pixels.
glm::vec2 ToScreen(const glm::mat4& viewProj, glm::vec3 p, glm::vec2 extent) {
  const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return (glm::vec2(clip) / w * 0.5f + 0.5f) * extent;
}

}  // namespace

LabelRules GlRenderer::LabelRulesFor(const Camera& camera) const {
  LabelRules rules;
  rules.screenHeight = camera.viewport.w * static_cast<float>(size_.y);
  rules.topBand = camera.labelTopBand * rules.screenHeight;
  return rules;
}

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
    // A label the camera passes close by (the reload sign in the loading view) would cover
    // the screen: it fades out as its letters grow past a share of the view's height.
    const float depth = glm::dot(origin - eye, forward);
    if (depth <= camera.nearClip) continue;
    const float share = capWorld / (2.0f * depth * tanHalfFov);
    const float fade = 1.0f - glm::smoothstep(LABEL_FADE_FROM, LABEL_FADE_TO, share);
    if (fade <= 0.0f) continue;

    LabelDraw draw{&wt, origin, perPixel, labelGlyphs_.size(), 0};
    atlas_.Layout(wt.text, o, labelGlyphs_);
    draw.glyphCount = labelGlyphs_.size() - draw.firstGlyph;
    if (draw.glyphCount == 0) continue;
    // The letters' screen box: the glyphs' width, the cap height around the origin.
    float minX = labelGlyphs_[draw.firstGlyph].min.x;
    float maxX = labelGlyphs_[draw.firstGlyph].max.x;
    for (std::size_t g = draw.firstGlyph; g < labelGlyphs_.size(); ++g) {
      minX = std::min(minX, labelGlyphs_[g].min.x);
      maxX = std::max(maxX, labelGlyphs_[g].max.x);
    }
    const glm::vec2 centre = ToScreen(viewProj, origin, extent);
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
  PlaceLabels(screenLabels_, LabelRulesFor(camera), labelOrder_);
  for (std::size_t i = 0; i < labelDraws_.size(); ++i) {
    const float alpha = screenLabels_[i].alpha;
    if (alpha <= 0.0f) continue;
    const LabelDraw& draw = labelDraws_[i];
    glm::vec4 color = draw.text->color;
    glm::vec4 outline = draw.text->outlineColor;
    color.a *= alpha;
    outline.a *= alpha;
    PushGlyphs(
        std::span<const TextAtlas::Quad>(labelGlyphs_).subspan(draw.firstGlyph, draw.glyphCount),
        draw.origin, right * draw.perPixel, up * draw.perPixel, color, outline, 0.14f);
  }
  FlushQuads(atlasTexture_);
}

void GlRenderer::DrawWorldSprites(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye) {
  const glm::vec3 forward = camera.GetTransform().Forward();
  const glm::vec2 extent{camera.viewport.z * static_cast<float>(size_.x),
                         camera.viewport.w * static_cast<float>(size_.y)};
  const LabelRules rules = LabelRulesFor(camera);
  for (const SpriteItem& item : spriteItems_) {
    if (!(camera.cullingMask & (1u << (item.layer & 31)))) continue;
    const WorldSprite& ws = *item.sprite;
    const glm::vec3 xAxis = glm::vec3(item.model[0]) * (ws.size.x * 0.5f);
    const glm::vec3 yAxis = glm::vec3(item.model[1]) * (ws.size.y * 0.5f);
    const glm::vec3 centre = glm::vec3(item.model[3]);
    const float depth = glm::dot(centre - eye, forward);
    if (depth <= camera.nearClip) continue;
    ScreenLabel box;
    box.depth = depth;
    box.min = box.max = ToScreen(viewProj, centre, extent);
    for (const glm::vec3 corner : {centre - xAxis - yAxis, centre - xAxis + yAxis,
                                   centre + xAxis + yAxis, centre + xAxis - yAxis}) {
      const glm::vec2 at = ToScreen(viewProj, corner, extent);
      box.min = glm::min(box.min, at);
      box.max = glm::max(box.max, at);
    }
    float fade = LabelFade(box, rules);
    // A nearer label over the picture (an enemy's health before a board) hides it.
    for (const ScreenLabel& label : screenLabels_) {
      if (fade <= 0.0f) break;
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
    FlushQuads(TextureOf(ws.sprite.get(), ws.sprite));
  }
}

void GlRenderer::BeginScreenPass() {
  glViewport(0, 0, size_.x, size_.y);
  quad_.Use();
  // Screen pixels, origin at the bottom left, to clip space.
  glm::mat4 ortho(1.0f);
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
        if (const auto* image = dynamic_cast<const Image*>(item.graphic))
          shared = image->GetSprite();
      }
      wanted = item.sprite ? TextureOf(item.sprite, shared) : whiteTexture_;
    }
    if (wanted != texture || item.clipped != clipped || (item.clipped && item.clipRect != clip)) {
      FlushQuads(texture);
      texture = wanted;
      if (item.clipped) {
        glEnable(GL_SCISSOR_TEST);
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
      const bool radial = item.radialFill < 1.0f;
      PushQuad(corners, uv, item.color, glm::vec4(0.0f),
               {radial ? MODE_RADIAL : MODE_TEXTURE, item.radialFill});
    } else {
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
