#include "engine/art/MeshBuilder.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace Engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

void Quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const glm::vec3& p : {a, b, c, d})
    m.vertices.push_back({p, n});
  // a b c d run counter-clockwise seen from outside (right-handed around n).
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
    m.indices.push_back(base + i);
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(MeshData& m, float y, float facing) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const glm::vec3 n{0.0f, facing, 0.0f};
  m.vertices.push_back({{0.0f, y, 0.0f}, n});
  for (int i = 0; i <= MeshBuilder::ROUND_SEGMENTS; ++i) {
    const float a = 2.0f * PI * static_cast<float>(i) / MeshBuilder::ROUND_SEGMENTS;
    m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
  }
  for (std::uint32_t i = 0; i < MeshBuilder::ROUND_SEGMENTS; ++i) {
    // Angles grow from +X towards +Z: seen from above that turns clockwise.
    if (facing > 0.0f) {
      m.indices.insert(m.indices.end(), {centre, centre + i + 2, centre + i + 1});
    } else {
      m.indices.insert(m.indices.end(), {centre, centre + i + 1, centre + i + 2});
    }
  }
}

// A surface of revolution around Y through the profile points (radius, height) with normals
// (radial, vertical), from the bottom up.
struct ProfilePoint {
  float radius;
  float y;
  float normalRadial;
  float normalY;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const int seg = MeshBuilder::ROUND_SEGMENTS;
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int i = 0; i <= seg; ++i) {
      const float a = 2.0f * PI * static_cast<float>(i) / static_cast<float>(seg);
      const float c = std::cos(a);
      const float s = std::sin(a);
      const glm::vec3 n =
          glm::normalize(glm::vec3(p.normalRadial * c, p.normalY, p.normalRadial * s));
      m.vertices.push_back({{p.radius * c, p.y, p.radius * s}, n});
    }
  }
  const auto row = static_cast<std::uint32_t>(seg + 1);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(seg); ++i) {
      const std::uint32_t a = base + r * row + i;
      const std::uint32_t b = a + 1;
      const std::uint32_t c = a + row;
      const std::uint32_t d = c + 1;
      // Skip the degenerate triangles at a pole.
      if (profile[r + 1].radius > 0.0f) m.indices.insert(m.indices.end(), {a, c, d});
      if (profile[r].radius > 0.0f) m.indices.insert(m.indices.end(), {a, d, b});
    }
  }
}

MeshData Cylinder() {
  MeshData m;
  Revolve(m, {{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}});
  Disc(m, 0.5f, 1.0f);
  Disc(m, -0.5f, -1.0f);
  return m;
}

// Rings of a sphere of radius 0.5 squashed to `capHeight` vertically, between the angles
// `from` and `to` (radians from the equator, upwards), shifted up by `shift`.
void SphereBand(std::vector<ProfilePoint>& out, float capHeight, float from, float to, int rings,
                float shift) {
  for (int i = 0; i <= rings; ++i) {
    const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
    const float r = 0.5f * std::cos(t);
    const float y = capHeight * std::sin(t) + shift;
    // The normal of the squashed sphere: gradient of (x / 0.5)^2 + (y / capHeight)^2.
    const float nr = std::cos(t) / 0.5f;
    const float ny = std::sin(t) / capHeight;
    out.push_back({std::abs(r) < 1e-6f ? 0.0f : r, y, nr, ny});
  }
}

MeshData Sphere() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  SphereBand(profile, 0.5f, -PI / 2, PI / 2, MeshBuilder::SPHERE_RINGS, 0.0f);
  Revolve(m, profile);
  return m;
}

MeshData Capsule() {
  MeshData m;
  std::vector<ProfilePoint> profile;
  const int half = MeshBuilder::SPHERE_RINGS / 2;
  SphereBand(profile, 0.25f, -PI / 2, 0.0f, half, -0.25f);
  SphereBand(profile, 0.25f, 0.0f, PI / 2, half, 0.25f);
  Revolve(m, profile);
  return m;
}

MeshData Cone() {
  MeshData m;
  // Slope normal of a cone of base radius 0.5 and height 1: (1, 0.5) normalised.
  const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
  Revolve(m, {{0.5f, -0.5f, n.x, n.y}, {0.0f, 0.5f, n.x, n.y}});
  Disc(m, -0.5f, -1.0f);
  return m;
}

MeshData FlatQuad() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData MeshBuilder::Build(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return Box();
    case MeshKind::Cylinder:
      return Cylinder();
    case MeshKind::Sphere:
      return Sphere();
    case MeshKind::Quad:
      return FlatQuad();
    case MeshKind::Capsule:
      return Capsule();
    case MeshKind::Cone:
      return Cone();
  }
  return Box();
}

}  // namespace Engine
