#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class RectTransform;

/// A left-to-right bar showing a value between MinValue and MaxValue: the fill rectangle's
/// anchorMax.x (and anchorMin.x = 0) and the handle's anchors follow the normalised value, so the
/// fill spans that fraction of its parent. Driven by code only (progress bars).
class Slider : public Component {
 public:
  UiEvent<float> onValueChanged;

  void Awake() override { UpdateVisuals(); }

  [[nodiscard]] float Value() const noexcept { return value_; }
  /// Clamped to MinValue..MaxValue; listeners hear a change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  [[nodiscard]] float MinValue() const noexcept { return minValue_; }
  [[nodiscard]] float MaxValue() const noexcept { return maxValue_; }
  /// The value is clamped into the new range (without notifying).
  void SetRange(float minValue, float maxValue);
  /// 0..1 across the range; 0 when the range is empty.
  [[nodiscard]] float NormalizedValue() const noexcept;
  void SetNormalizedValue(float normalized);

  [[nodiscard]] RectTransform* FillRect() const { return fill_.Get(); }
  void SetFillRect(RectTransform* fill);
  [[nodiscard]] RectTransform* HandleRect() const { return handle_.Get(); }
  void SetHandleRect(RectTransform* handle);

 private:
  void UpdateVisuals();

  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
  float value_ = 0.0f;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
};

}  // namespace Engine
