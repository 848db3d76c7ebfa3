#pragma once

#include "engine/core/Component.h"

namespace CoreUI {

/// Turns its element (a glow) about its z axis by `speed` degrees every physics step.
class RotatingHighlight : public Engine::Component {
 public:
  /// Configured: degrees per physics step (subtracted from the z angle).
  float speed = 2.0f;
  /// Configured: nothing in the game changes it.
  bool isRotating = true;

  void FixedUpdate() override;
};

}  // namespace CoreUI
