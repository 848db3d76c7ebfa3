#pragma once

#include "engine/ui/UiTypes.h"

namespace Engine {

class RectTransform;

/// The sizes a layout group reads for one child, reference units along one axis: an enabled
/// LayoutElement's value where it sets one, else the object's own layout group (its content's
/// size) or Text (its preferred size), else 0. The preferred size is never below the minimum.
class LayoutUtility {
 public:
  [[nodiscard]] static float MinSize(const RectTransform& rect, RectAxis axis);
  [[nodiscard]] static float PreferredSize(const RectTransform& rect, RectAxis axis);
  [[nodiscard]] static float FlexibleSize(const RectTransform& rect, RectAxis axis);
  /// The object takes part in its parent's layout: active itself and not ignoring layout.
  [[nodiscard]] static bool TakesPart(const RectTransform& rect);
};

}  // namespace Engine
