#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/art/LabelPlacement.h"
#include "engine/art/ParticleField.h"
#include "engine/art/TextAtlas.h"
#include "engine/core/World.h"
#include "engine/gl/GlProgram.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class Camera;
class WorldText;
class WorldSprite;
class ParticleSystem;
struct Sprite;

/// Draws a World with OpenGL 3.3 core (shaders in the OpenGL ES 3.0 subset) into its own
/// framebuffer, which Present copies to the window and ReadPixels reads for screenshots.
///
/// Per frame: every enabled camera on an active object, in ascending depth, clears its viewport
/// (a sky gradient with the ground below the horizon when it clears colour) and draws the objects
/// on its culling mask: lit meshes, their shadows on the ground plane, transparent meshes back to
/// front, particles and world labels. Cameras of depth 0 and below draw under the screen-space
/// UI; cameras above 0 draw over it (the shop's model camera: depth 1, clear depth only, its
/// viewport on the shop's preview area). The overlay labels go on top of everything.
class GlRenderer final : public RenderBackend {
 public:
  /// Light and air of the scene.
  struct Look {
    glm::vec3 lightDirection{0.35f, -0.85f, 0.45f};  ///< the way the light travels
    glm::vec3 lightColor{0.72f, 0.70f, 0.64f};
    glm::vec3 skyAmbient{0.62f, 0.68f, 0.80f};
    glm::vec3 groundAmbient{0.40f, 0.36f, 0.36f};
    /// Fog from this distance (world units) ...
    float fogStart = 25.0f;
    /// ... to full fog colour here.
    float fogEnd = 70.0f;
    /// Height of the plane that shadows fall on and of the ground drawn below the horizon.
    float shadowPlaneY = 0.0f;
    float shadowAlpha = 0.28f;
    /// The ground under the track, drawn by cameras that clear colour (alpha 0: none).
    glm::vec4 groundColor{0.55f, 0.78f, 0.45f, 1.0f};
    float groundY = -0.6f;
  };

  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles every shader, uploads every mesh and the text sheet, with a current context.
  /// `msaaSamples` 0 draws without multisampling. False with `error` when something fails.
  bool Initialize(const std::string& assetsDir, int msaaSamples, std::string& error);
  /// The window's drawable size in pixels; the framebuffer follows it.
  void SetDrawableSize(glm::ivec2 size);
  [[nodiscard]] glm::ivec2 DrawableSize() const noexcept { return size_; }

  void Render(World& world) override;
  /// Copies the last frame to the window's framebuffer (the caller swaps).
  void Present();
  /// The last frame as RGBA8, rows from the top; false before the first frame.
  bool ReadPixels(std::vector<unsigned char>& rgba, glm::ivec2& size);
  /// Uploads a sprite's texture now (so its first use does not hitch).
  void Prewarm(const std::shared_ptr<const Sprite>& sprite);
  /// Draws the World once, unseen, and waits for the GPU: the driver finishes compiling the
  /// shader variants the scene needs and every sprite on screen is uploaded before the first
  /// frame that counts. Call after the scene is built.
  void Warmup(World& world);

  Look look;

  struct Stats {
    int drawCalls = 0;
    int meshes = 0;
    int particles = 0;
    int glyphs = 0;
    int uiItems = 0;
  };
  /// What the last frame drew.
  [[nodiscard]] const Stats& LastStats() const noexcept { return stats_; }
  [[nodiscard]] const TextAtlas& Atlas() const noexcept { return atlas_; }

 private:
  struct MeshBuffers {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei count = 0;
  };
  struct MeshItem {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;
    float radius = 1.0f;
    glm::vec3 centre{0.0f};
    float sortDepth = 0.0f;
  };
  struct TextItem {
    const WorldText* text = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;
  };
  struct SpriteItem {
    const WorldSprite* sprite = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;
  };
  /// A world label measured for this frame's camera, waiting for its place.
  struct LabelDraw {
    const WorldText* text = nullptr;
    glm::vec3 origin{0.0f};
    float perPixel = 0.0f;
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
  };
  struct ParticleItem {
    const ParticleSystem* system = nullptr;
    glm::mat4 model{1.0f};
    int layer = 0;
  };
  struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 outline;
    glm::vec4 params;  ///< mode, fill or outline width, local u, local v
  };
  struct TextureEntry {
    std::weak_ptr<const Sprite> sprite;
    GLuint id = 0;
  };

  void Gather(World& world);
  void GatherTree(Transform& t, const glm::mat4& correction, bool corrected);
  void DrawCamera(const Camera& camera);
  void DrawBackground(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye);
  void DrawMeshes(const Camera& camera, const glm::mat4& viewProj, const glm::mat4& engineViewProj,
                  glm::vec3 eye);
  void DrawParticlesAndLabels(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye,
                              glm::vec3 right, glm::vec3 up);
  /// Screen-pixel quads over everything: the UI and the overlay labels.
  void BeginScreenPass();
  void DrawUi();
  void DrawOverlay();
  void SetFogUniforms(const GlProgram& program, glm::vec3 eye, glm::vec3 fog) const;
  void FlushQuads(GLuint texture);
  void PushQuad(const std::array<glm::vec3, 4>& corners, const std::array<glm::vec2, 4>& uv,
                glm::vec4 color, glm::vec4 outline, glm::vec2 params);
  void PushText(std::string_view text, const TextAtlas::LayoutOptions& options, glm::vec3 origin,
                glm::vec3 xAxis, glm::vec3 yAxis, glm::vec4 color, glm::vec4 outline,
                float outlineEm);
  void PushGlyphs(std::span<const TextAtlas::Quad> glyphs, glm::vec3 origin, glm::vec3 xAxis,
                  glm::vec3 yAxis, glm::vec4 color, glm::vec4 outline, float outlineEm);
  void DrawLabels(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye, glm::vec3 right,
                  glm::vec3 up);
  [[nodiscard]] LabelRules LabelRulesFor(const Camera& camera) const;
  void DrawWorldSprites(const Camera& camera, const glm::mat4& viewProj, glm::vec3 eye);
  GLuint TextureOf(const Sprite* raw, const std::shared_ptr<const Sprite>& shared);
  void EnsureTargets();
  void DestroyTargets();

  TextAtlas atlas_;
  GlProgram lit_;
  GlProgram shadow_;
  GlProgram quad_;
  MeshBuffers meshes_[6];
  GLuint quadVao_ = 0;
  GLuint quadVbo_ = 0;
  std::size_t quadCapacity_ = 0;
  GLuint atlasTexture_ = 0;
  GLuint whiteTexture_ = 0;
  std::unordered_map<const Sprite*, TextureEntry> textures_;

  int samples_ = 0;
  glm::ivec2 size_{540, 960};
  glm::ivec2 targetSize_{0, 0};
  GLuint msaaFbo_ = 0;
  GLuint msaaColor_ = 0;
  GLuint msaaDepth_ = 0;
  GLuint resolveFbo_ = 0;
  GLuint resolveColor_ = 0;
  GLuint resolveDepth_ = 0;
  bool haveFrame_ = false;
  std::int64_t frame_ = 0;

  std::vector<Camera*> cameras_;
  std::vector<MeshItem> meshItems_;
  std::vector<const MeshItem*> drawOrder_;
  std::vector<TextItem> textItems_;
  std::vector<SpriteItem> spriteItems_;
  std::vector<ParticleItem> particleItems_;
  std::vector<LabelDraw> labelDraws_;
  std::vector<ScreenLabel> screenLabels_;
  std::vector<TextAtlas::Quad> labelGlyphs_;
  std::vector<int> labelOrder_;
  std::vector<ParticleField::Particle> particles_;
  std::vector<QuadVertex> quads_;
  std::vector<TextAtlas::Quad> glyphs_;
  std::vector<UiDrawItem> ui_;
  Stats stats_;
};

}  // namespace Engine
