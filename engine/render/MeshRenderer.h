#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Engine {

/// The procedural meshes the model documents are made of; each spans -0.5 .. 0.5 on every axis
/// before the object's scale.
enum class MeshKind { Box, Cylinder, Sphere, Quad, Capsule, Cone };

/// Draws one procedural mesh with its own material, at the object's world pose.
class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  Material material;
  /// Offset and size of the mesh in the object's local space.
  glm::vec3 offset{0.0f};
  glm::vec3 size{1.0f};
  bool castShadows = true;

  /// The material of this renderer (the game changes colour and float properties through it).
  Material& GetMaterial() noexcept { return material; }
};

}  // namespace Engine
