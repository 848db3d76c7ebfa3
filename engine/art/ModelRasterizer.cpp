/*
 * Turns an object tree into an RGBA picture without a graphics context. Collect walks the tree and
 * flattens its meshes into coloured triangles in the root's space. Paint projects them in
 * parallel, resolves visibility with a depth buffer at twice the final size, adds the outline and
 * glow from a distance map, and averages down to bytes. Draw runs Paint at once, while Later
 * stores the collecting function in the sprite and runs the same Paint when the pixels are wanted.
 * Within Paint the steps depend on order: alpha left by shading tells the outline step where the
 * model is.
 */
#include "engine/art/ModelRasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/art/MeshBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

namespace Engine {
namespace {

// Samples per pixel along each axis: every output pixel averages 2 x 2 = 4 samples, and lengths
// given in output pixels must be multiplied by this.
constexpr int SUPERSAMPLE = 2;
constexpr glm::vec4 SILHOUETTE{0.16f, 0.20f, 0.30f, 1.0f};

// Builds all meshes on the first call and keeps them, so the returned reference stays valid. The
// array is indexed by the enum's number, so its order has to follow MeshKind and a new kind needs
// an entry here.
const MeshData& Mesh(MeshKind kind) {
  static const MeshData meshes[6] = {
      MeshBuilder::Build(MeshKind::Box),     MeshBuilder::Build(MeshKind::Cylinder),
      MeshBuilder::Build(MeshKind::Sphere),  MeshBuilder::Build(MeshKind::Quad),
      MeshBuilder::Build(MeshKind::Capsule), MeshBuilder::Build(MeshKind::Cone)};
  return meshes[static_cast<int>(kind)];
}

// Calls `visit(mesh, transform)` for every mesh renderer Collect draws, until it returns false.
template <class Visit>
bool VisitMeshes(const Transform& t, Visit& visit) {
  const GameObject& go = t.GetGameObject();
  if (!go.ActiveSelf() && t.Parent() != nullptr && &t != &go.GetTransform()) return true;
  for (const auto& c : go.Components()) {
    const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get());
    if (!mesh || !mesh->IsEnabled() || mesh->IsDestroyed()) continue;
    // A false from the visitor is passed up through every level of the recursion and ends the
    // whole walk.
    if (!visit(*mesh, t)) return false;
  }
  for (const Transform* child : t.Children()) {
    // An inactive child drops out together with everything below it.
    if (!child->GetGameObject().ActiveSelf()) continue;
    if (!VisitMeshes(*child, visit)) return false;
  }
  return true;
}

}  // namespace

// Appends to `out` without clearing it. The root's world matrix must be invertible, as its inverse
// cancels the root's own placement.
void ModelRasterizer::Collect(const GameObject& root, std::vector<Triangle>& out) {
  const glm::mat4 toRoot = glm::inverse(root.GetTransform().LocalToWorld());
  auto collect = [&](const MeshRenderer& mesh, const Transform& t) {
    // Read from right to left: size first, then offset, then the object's placement. The offset is
    // therefore not scaled by the size: with size 2 and offset 1, a vertex at 0.5 goes to 1 and
    // then to 2.
    const glm::mat4 model = toRoot * t.LocalToWorld() *
                            glm::translate(glm::mat4(1.0f), mesh.offset) *
                            glm::scale(glm::mat4(1.0f), mesh.size);
    // The inverse transpose keeps normals perpendicular to surfaces that are scaled unevenly; it
    // changes their length, hence the normalize below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const MeshData& data = Mesh(mesh.mesh);
    for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        const MeshVertex& v = data.vertices[data.indices[i + static_cast<std::size_t>(k)]];
        tri.position[k] = glm::vec3(model * glm::vec4(v.position, 1.0f));
        tri.normal[k] = glm::normalize(normalMatrix * v.normal);
      }
      tri.color = mesh.material.color;
      out.push_back(tri);
    }
    return true;
  };
  VisitMeshes(root.GetTransform(), collect);
}

bool ModelRasterizer::HasTriangles(const GameObject& root) {
  bool found = false;
  auto look = [&found](const MeshRenderer& mesh, const Transform&) {
    // Three indices are the least from which Collect makes a triangle. The walk stops at the first
    // hit, so a later empty mesh cannot reset `found`.
    found = Mesh(mesh.mesh).indices.size() >= 3;
    return !found;
  };
  VisitMeshes(root.GetTransform(), look);
  return found;
}

std::vector<unsigned char> ModelRasterizer::Paint(const std::vector<Triangle>& triangles, int width,
                                                  int height, Style style) {
  if (triangles.empty() || width <= 0 || height <= 0) return {};
  // Seen from the right side, turned a little so the top and the far side show: screen x is
  // the model's +Z, screen y its +Y, depth towards the viewer its +X.
  glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(8.0f), glm::vec3(0, 0, 1));
  // Each rotate multiplies on the right, so points get this turn about Y first and the 8 degree
  // tilt about Z after it.
  view = glm::rotate(view, glm::radians(-18.0f), glm::vec3(0, 1, 0));
  const glm::mat3 viewRot(view);
  auto project = [&](glm::vec3 p) {
    const glm::vec3 q = viewRot * p;
    return glm::vec3(q.z, q.y, q.x);
  };

  // Inverted limits, so the first projected vertex sets both corners.
  glm::vec2 lo{std::numeric_limits<float>::max()};
  glm::vec2 hi{std::numeric_limits<float>::lowest()};
  for (const Triangle& t : triangles) {
    for (const glm::vec3& p : t.position) {
      const glm::vec3 s = project(p);
      lo = glm::min(lo, glm::vec2(s));
      hi = glm::max(hi, glm::vec2(s));
    }
  }
  const int W = width * SUPERSAMPLE;
  const int H = height * SUPERSAMPLE;
  // Share of the picture the model may fill; the unlock style keeps more room free for its wider
  // outline and glow.
  const float margin = style == Style::Unlock ? 0.80f : 0.86f;
  // Keeps the division below finite when the model has no width or height in this view.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
  // The tighter axis decides, which preserves proportions. With W = H = 200, margin 0.86 and an
  // extent of 2 x 1 the ratios are 86 and 172, so 86 is used and the model covers 172 x 86
  // samples.
  const float scale = std::min(W * margin / extent.x, H * margin / extent.y);
  const glm::vec2 centre = (lo + hi) * 0.5f;
  // Rows run downwards, so y is flipped. Depth stays unscaled because it is only compared.
  auto toPixel = [&](glm::vec3 s) {
    return glm::vec3((s.x - centre.x) * scale + W * 0.5f, H * 0.5f - (s.y - centre.y) * scale, s.z);
  };

  // Larger depth is nearer the viewer, so the buffer starts at the lowest value.
  std::vector<float> depth(static_cast<std::size_t>(W) * H, std::numeric_limits<float>::lowest());
  std::vector<glm::vec4> color(static_cast<std::size_t>(W) * H, glm::vec4(0.0f));
  const glm::vec3 toLight = glm::normalize(glm::vec3(-0.35f, 0.75f, 0.55f));  // screen space
  for (const Triangle& t : triangles) {
    glm::vec3 p[3];
    glm::vec3 n[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = toPixel(project(t.position[k]));
      // The view is a pure rotation, so normals can use it directly, with the same axis swap as
      // `project`.
      const glm::vec3 vn = viewRot * t.normal[k];
      n[k] = glm::vec3(vn.z, vn.y, vn.x);
    }
    // Twice the signed area. Dividing the weights by it makes them positive inside for either
    // winding, so triangles facing away are drawn too and depth decides what shows.
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (std::abs(area) < 1e-8f) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 = std::min(W - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 = std::min(H - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = x + 0.5f;
        const float py = y + 0.5f;
        const float w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
        const float w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
        const float w2 = 1.0f - w0 - w1;
        // A weight of exactly zero counts as inside, so triangles sharing an edge leave no gap
        // along it.
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
        const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        const std::size_t i = static_cast<std::size_t>(y) * W + x;
        // On equal depth the triangle drawn first stays.
        if (z <= depth[i]) continue;
        depth[i] = z;
        if (style == Style::Silhouette) {
          color[i] = SILHOUETTE;
          continue;
        }
        // Screen space: x right, y up, z towards the viewer.
        const glm::vec3 normal = glm::normalize(w0 * n[0] + w1 * n[1] + w2 * n[2]);
        // Maps the cosine from -1..1 to 0..1, so shading still varies on sides turned from the
        // light instead of going flat.
        const float diffuse = std::clamp(glm::dot(normal, toLight) * 0.5f + 0.5f, 0.0f, 1.0f);
        // The projection is parallel, so the direction to the viewer is +z for every pixel.
        const glm::vec3 half = glm::normalize(toLight + glm::vec3(0.0f, 0.0f, 1.0f));
        const float specular = std::pow(std::max(glm::dot(normal, half), 0.0f), 24.0f);
        const glm::vec3 base(t.color);
        const glm::vec3 lit = base * (0.42f + 0.72f * diffuse) + glm::vec3(0.35f * specular);
        color[i] = glm::vec4(glm::clamp(lit, 0.0f, 1.0f), 1.0f);
      }
    }
  }

  // Outline: pixels near the model but outside it.
  if (style != Style::Silhouette) {
    // In samples: 4 x 2 = 8 for the unlock style and 3 x 2 = 6 for icons.
    const int radius = (style == Style::Unlock ? 4 : 3) * SUPERSAMPLE;
    const glm::vec4 edge = style == Style::Unlock ? glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)
                                                  : glm::vec4(0.10f, 0.12f, 0.20f, 1.0f);
    // Chamfer distance (1 and 1.4 per step) from every pixel to the model, two passes.
    const float big = 1e9f;
    std::vector<float> dist(color.size(), big);
    for (std::size_t i = 0; i < color.size(); ++i) {
      if (color[i].a > 0.0f) dist[i] = 0.0f;
    }
    // Lowers a pixel's distance to its neighbour's plus the step; neighbours outside the buffer
    // are ignored.
    auto relax = [&](int x, int y, int dx, int dy, float step) {
      const int xx = x + dx;
      const int yy = y + dy;
      if (xx < 0 || yy < 0 || xx >= W || yy >= H) return;
      float& d = dist[static_cast<std::size_t>(y) * W + x];
      d = std::min(d, dist[static_cast<std::size_t>(yy) * W + xx] + step);
    };
    // Each pass reads only neighbours it has already visited: left and above here, right and below
    // in the reverse pass. Changing a loop direction would stop distances from spreading. Two
    // right and one down from the model gives 1 + 1.4142 = 2.4142.
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        relax(x, y, -1, 0, 1.0f);
        relax(x, y, 0, -1, 1.0f);
        relax(x, y, -1, -1, 1.4142f);
        relax(x, y, 1, -1, 1.4142f);
      }
    }
    for (int y = H - 1; y >= 0; --y) {
      for (int x = W - 1; x >= 0; --x) {
        relax(x, y, 1, 0, 1.0f);
        relax(x, y, 0, 1, 1.0f);
        relax(x, y, 1, 1, 1.4142f);
        relax(x, y, -1, 1, 1.4142f);
      }
    }
    for (std::size_t i = 0; i < color.size(); ++i) {
      // Distance 0 is the model itself, which keeps its colours.
      if (dist[i] > 0.0f && dist[i] <= static_cast<float>(radius)) color[i] = edge;
    }
    if (style == Style::Unlock) {
      // A soft warm glow beyond the white edge.
      const float glow = static_cast<float>(radius) * 4.0f;
      for (std::size_t i = 0; i < color.size(); ++i) {
        if (dist[i] > static_cast<float>(radius) && dist[i] < glow) {
          // Falls from 1 at the outline to 0 at the glow's end. With radius 8 and glow 32,
          // distance 20 gives k = 0.5 and alpha 0.55 * 0.25 = 0.1375.
          const float k = 1.0f - (dist[i] - radius) / (glow - radius);
          color[i] = glm::vec4(1.0f, 0.93f, 0.55f, 0.55f * k * k);
        }
      }
    }
  }

  // Down to the sprite's size, premultiplied while averaging.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      glm::vec4 sum{0.0f};
      for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
          const glm::vec4 c =
              color[static_cast<std::size_t>(y * SUPERSAMPLE + sy) * W + (x * SUPERSAMPLE + sx)];
          // Weighting by alpha keeps empty black samples from darkening the rim: one opaque white
          // sample among four gives alpha 0.25 and, after the division below, still pure white.
          sum += glm::vec4(glm::vec3(c) * c.a, c.a);
        }
      }
      sum /= static_cast<float>(SUPERSAMPLE * SUPERSAMPLE);
      const glm::vec3 straight = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
      unsigned char* out = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      for (int k = 0; k < 3; ++k)
        out[k] =
            static_cast<unsigned char>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
      out[3] = static_cast<unsigned char>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
    }
  }
  return rgba;
}

std::shared_ptr<const Sprite> ModelRasterizer::Draw(const std::vector<Triangle>& triangles,
                                                    int width, int height, Style style,
                                                    std::string path) {
  if (triangles.empty() || width <= 0 || height <= 0) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::move(path);
  sprite->width = width;
  sprite->height = height;
  sprite->pixels = Paint(triangles, width, height, style);
  return sprite;
}

std::shared_ptr<const Sprite> ModelRasterizer::Later(std::function<std::vector<Triangle>()> collect,
                                                     int width, int height, Style style,
                                                     std::string path) {
  if (!collect || width <= 0 || height <= 0) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::move(path);
  sprite->width = width;
  sprite->height = height;
  // `collect` is owned by the sprite and runs only when `paint` is called, so whatever it refers
  // to must live until then.
  sprite->paint = [collect = std::move(collect), width, height, style] {
    std::vector<unsigned char> pixels = Paint(collect(), width, height, style);
    // Paint returns nothing when there are no triangles; zeros keep the buffer at the size the
    // sprite promises.
    if (pixels.empty()) pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return pixels;
  };
  return sprite;
}

}  // namespace Engine
