#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"

namespace Engine {

/// One vertex of a procedural mesh: position and unit normal in the mesh's own space.
struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

/// A triangle list. Each triangle (a, b, c) has cross(b - a, c - a) along its outward normal.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

/// The procedural meshes the model documents are made of, each spanning -0.5 .. 0.5 on every axis
/// it covers. Box: a unit cube. Cylinder, Capsule and Cone stand along Y (the capsule's caps are
/// the top and bottom quarters; the cone's apex is at +Y). Sphere: radius 0.5. Quad: a unit
/// square in the XZ plane facing +Y (a sign on the ground), drawn from both sides.
class MeshBuilder {
 public:
  /// Segments around the round meshes.
  static constexpr int ROUND_SEGMENTS = 24;
  /// Rings from pole to pole of the sphere and of the capsule's caps together.
  static constexpr int SPHERE_RINGS = 16;

  [[nodiscard]] static MeshData Build(MeshKind kind);
  /// Whether the mesh is seen from both sides (no back-face culling).
  [[nodiscard]] static bool TwoSided(MeshKind kind) noexcept { return kind == MeshKind::Quad; }
};

}  // namespace Engine
