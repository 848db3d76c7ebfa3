#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Ease.h"

namespace CoreUI {

/// Makes its element pulse between two sizes while it is enabled.
class AutoZoomUI : public Engine::Component {
 public:
  /// Configured: the small and large scale (x, y), seconds and easing of each leg.
  glm::vec2 minSize{0.9f, 0.9f};
  glm::vec2 maxSize{1.1f, 1.1f};
  float zoominDuration = 0.5f;
  float zoomoutDuration = 0.5f;
  Engine::Ease zoominEase = Engine::DEFAULT_EASE;
  Engine::Ease zoomoutEase = Engine::DEFAULT_EASE;

  /// Starts the pulse from the small size (or shows scale (1, 1, 0) when unset).
  void OnEnable() override;
  /// Stops the pulse where it is.
  void OnDisable() override;
  void ZoomIn();
  void ZoomOut();
};

}  // namespace CoreUI
