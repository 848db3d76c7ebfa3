/*
 * Tests a screen point against the graphic's RectTransform; with a plain transform Rect gives null
 * and no point hits.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

RectTransform* Graphic::Rect() const {
  return dynamic_cast<RectTransform*>(&GetTransform());
}

bool Graphic::ContainsScreenPoint(glm::vec2 screen) const {
  const RectTransform* rect = Rect();
  return rect && RectTransformUtility::RectangleContainsScreenPoint(*rect, screen);
}

}  // namespace Engine
