#include "engine/art/MeshBuilder.h"

#include <cmath>
#include <map>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using Engine::MeshBuilder;
using Engine::MeshKind;

constexpr MeshKind ALL[] = {MeshKind::Box,  MeshKind::Cylinder, MeshKind::Sphere,
                            MeshKind::Quad, MeshKind::Capsule,  MeshKind::Cone};

TEST(MeshBuilder, EveryMeshSpansTheUnitBoxWithUnitNormals) {
  for (MeshKind kind : ALL) {
    const Engine::MeshData m = MeshBuilder::Build(kind);
    ASSERT_FALSE(m.indices.empty()) << static_cast<int>(kind);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo{1e9f};
    glm::vec3 hi{-1e9f};
    for (const Engine::MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (std::uint32_t i : m.indices)
      ASSERT_LT(i, m.vertices.size());
    // Round meshes reach 0.5 only where a segment lies on the axis; allow for the polygon.
    EXPECT_NEAR(hi.x, 0.5f, 0.01f) << static_cast<int>(kind);
    EXPECT_NEAR(lo.x, -0.5f, 0.01f) << static_cast<int>(kind);
    EXPECT_NEAR(hi.z, 0.5f, 0.01f) << static_cast<int>(kind);
    EXPECT_NEAR(lo.z, -0.5f, 0.01f) << static_cast<int>(kind);
    if (kind == MeshKind::Quad) {
      EXPECT_FLOAT_EQ(lo.y, 0.0f);
      EXPECT_FLOAT_EQ(hi.y, 0.0f);
    } else {
      EXPECT_NEAR(hi.y, 0.5f, 1e-4f) << static_cast<int>(kind);
      EXPECT_NEAR(lo.y, -0.5f, 1e-4f) << static_cast<int>(kind);
    }
  }
}

// The renderer culls back faces with one winding rule for every mesh: each triangle's
// cross(b - a, c - a) must point the way its vertices' normals point (outwards).
TEST(MeshBuilder, TrianglesWindOutwardsAndHaveArea) {
  for (MeshKind kind : ALL) {
    const Engine::MeshData m = MeshBuilder::Build(kind);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& c = m.vertices[m.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      ASSERT_GT(glm::length(face), 1e-7f)
          << "degenerate triangle in mesh " << static_cast<int>(kind);
      const glm::vec3 normal = a.normal + b.normal + c.normal;
      EXPECT_GT(glm::dot(face, normal), 0.0f)
          << "mesh " << static_cast<int>(kind) << " triangle " << i / 3 << " winds inwards";
    }
  }
}

TEST(MeshBuilder, ClosedMeshesHaveNoOpenEdges) {
  // Every edge of a closed surface is shared by two triangles running it opposite ways; a gap
  // would show the background through a model.
  for (MeshKind kind :
       {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cone}) {
    const Engine::MeshData m = MeshBuilder::Build(kind);
    auto key = [&](std::uint32_t i) {
      const glm::vec3 p = m.vertices[i].position;
      return std::tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      for (int e = 0; e < 3; ++e) {
        const auto a = key(m.indices[i + static_cast<std::size_t>(e)]);
        const auto b = key(m.indices[i + static_cast<std::size_t>((e + 1) % 3)]);
        if (a == b) continue;
        ++edges[{a, b}];
      }
    }
    for (const auto& [edge, count] : edges) {
      const auto reverse = edges.find({edge.second, edge.first});
      ASSERT_NE(reverse, edges.end()) << "open edge in mesh " << static_cast<int>(kind);
      EXPECT_EQ(reverse->second, count);
    }
  }
}

}  // namespace
