#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// How a ContentSizeFitter sizes one axis.
enum class FitMode { Unconstrained, MinSize, PreferredSize };

/// Sizes its own rectangle to its content along the axes it fits: the layout group on the same
/// object (a scroll view's grid content grows with its rows) or its Text. It fits after every
/// frame's updates, on Fit, and before its layout group lays out.
class ContentSizeFitter : public Component {
 public:
  [[nodiscard]] FitMode HorizontalFit() const noexcept { return horizontal_; }
  void SetHorizontalFit(FitMode mode);
  [[nodiscard]] FitMode VerticalFit() const noexcept { return vertical_; }
  void SetVerticalFit(FitMode mode);

  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }
  /// Sizes the rectangle now.
  void Fit();

 private:
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace Engine
