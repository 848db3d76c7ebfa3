#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

/// Base of everything a UI rectangle draws (images, text labels). Its colour is RGBA 0..1 and is
/// multiplied by the alpha of the enclosing CanvasGroups when drawn. A raycast target catches the
/// pointer: the topmost one under a press takes it, so a transparent full-screen image blocks
/// everything beneath it. Disabled graphics and graphics on inactive objects are neither drawn nor
/// hit.
class Graphic : public Component {
 public:
  [[nodiscard]] glm::vec4 Color() const noexcept { return color_; }
  void SetColor(glm::vec4 rgba) noexcept { color_ = rgba; }
  [[nodiscard]] float Alpha() const noexcept { return color_.a; }
  void SetAlpha(float alpha) noexcept { color_.a = alpha; }
  [[nodiscard]] bool RaycastTarget() const noexcept { return raycastTarget_; }
  void SetRaycastTarget(bool target) noexcept { raycastTarget_ = target; }

  /// The object's RectTransform, or null when its transform is a plain one.
  [[nodiscard]] RectTransform* Rect() const;
  /// The screen point (pixels) lies on this graphic's rectangle (after rotation and scale). A
  /// rectangle scaled to nothing contains no point.
  [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screen) const;

 protected:
  Graphic() = default;

 private:
  glm::vec4 color_{1.0f};
  bool raycastTarget_ = true;
};

}  // namespace Engine
