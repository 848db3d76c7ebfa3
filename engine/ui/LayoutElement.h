#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// Overrides the sizes a layout group reads for its object, in reference units; a negative value
/// leaves that size to the object's content (a Text's preferred size, a nested group's), 0 for
/// a plain rectangle. Flexible sizes share out the space left over after the preferred sizes.
class LayoutElement : public Component {
 public:
  [[nodiscard]] float MinWidth() const noexcept { return minWidth_; }
  void SetMinWidth(float w) noexcept { minWidth_ = w; }
  [[nodiscard]] float MinHeight() const noexcept { return minHeight_; }
  void SetMinHeight(float h) noexcept { minHeight_ = h; }
  [[nodiscard]] float PreferredWidth() const noexcept { return preferredWidth_; }
  void SetPreferredWidth(float w) noexcept { preferredWidth_ = w; }
  [[nodiscard]] float PreferredHeight() const noexcept { return preferredHeight_; }
  void SetPreferredHeight(float h) noexcept { preferredHeight_ = h; }
  [[nodiscard]] float FlexibleWidth() const noexcept { return flexibleWidth_; }
  void SetFlexibleWidth(float w) noexcept { flexibleWidth_ = w; }
  [[nodiscard]] float FlexibleHeight() const noexcept { return flexibleHeight_; }
  void SetFlexibleHeight(float h) noexcept { flexibleHeight_ = h; }
  /// Layout groups leave this object where it is.
  [[nodiscard]] bool IgnoreLayout() const noexcept { return ignoreLayout_; }
  void SetIgnoreLayout(bool ignore) noexcept { ignoreLayout_ = ignore; }

 private:
  float minWidth_ = -1.0f;
  float minHeight_ = -1.0f;
  float preferredWidth_ = -1.0f;
  float preferredHeight_ = -1.0f;
  float flexibleWidth_ = -1.0f;
  float flexibleHeight_ = -1.0f;
  bool ignoreLayout_ = false;
};

}  // namespace Engine
