#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

class GameObject;
struct Sprite;

/// Draws a model (the mesh renderers of an object tree) into a sprite on the CPU, seen from its
/// right side with the muzzle (+Z) to the right: the gun icons, silhouettes and unlock pictures.
/// Needs no graphics context, so headless runs get the same pictures as the window.
class ModelRasterizer {
 public:
  enum class Style {
    /// Lit colours with a dark outline.
    Icon,
    /// One flat dark colour.
    Silhouette,
    /// Lit colours with a white outline and a soft glow (the unlock screen).
    Unlock,
  };

  struct Triangle {
    glm::vec3 position[3];
    glm::vec3 normal[3];
    glm::vec4 color{1.0f};
  };

  /// The triangles of every mesh renderer under `root`, in `root`'s own space (inactive objects
  /// included, so a template built under a hidden parent can be drawn).
  static void Collect(const GameObject& root, std::vector<Triangle>& out);
  /// Whether Collect would give any triangle, without collecting them.
  [[nodiscard]] static bool HasTriangles(const GameObject& root);
  /// The triangles fitted into a `width` x `height` sprite; null when there are none.
  [[nodiscard]] static std::shared_ptr<const Sprite> Draw(const std::vector<Triangle>& triangles,
                                                          int width, int height, Style style,
                                                          std::string path);
  /// A `width` x `height` sprite whose pixels are painted the first time they are asked for
  /// (Sprite::Pixels): `collect` gives the triangles then, and the pixels are Draw's. Until then
  /// the sprite keeps its size and `collect` only, so a headless run holds no triangles. No
  /// triangles from `collect` paint a transparent picture.
  [[nodiscard]] static std::shared_ptr<const Sprite> Later(
      std::function<std::vector<Triangle>()> collect, int width, int height, Style style,
      std::string path);
  /// The RGBA8 pixels (straight alpha, rows from the top) of Draw; empty when there are no
  /// triangles.
  [[nodiscard]] static std::vector<unsigned char> Paint(const std::vector<Triangle>& triangles,
                                                        int width, int height, Style style);
};

}  // namespace Engine
