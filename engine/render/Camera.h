#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Engine {

/// A perspective (or orthographic) camera looking along its transform's +Z.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  ///< half the view height, world units
  glm::vec4 clearColor{0.53f, 0.81f, 0.98f, 1.0f};
  bool clearDepthOnly = false;
  /// Layers this camera draws, one bit per layer.
  std::uint32_t cullingMask = 0xFFFFFFFFu;
  /// Cameras draw in ascending depth order.
  float depth = 0.0f;
  /// Normalised viewport rectangle (x, y, width, height) on the screen.
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  /// Share of the view's height at its top kept clear of world labels (where the HUD sits).
  float labelTopBand = 0.0f;

  /// The enabled camera on an object tagged "MainCamera", or null.
  static Camera* Main();

  [[nodiscard]] glm::mat4 ViewMatrix() const;
  /// Projection for a screen of `aspect` = width / height (left-handed, depth 0..1 along +Z).
  [[nodiscard]] glm::mat4 ProjectionMatrix(float aspect) const;
  /// Screen pixels (origin bottom left) and depth of a world point, for a screen of `screen` px.
  [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world, glm::vec2 screen) const;
  /// The world point at `depth` units in front of the camera under a screen point.
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screenAndDepth, glm::vec2 screen) const;
};

}  // namespace Engine
