/*
 * Holds a value inside a range and mirrors it into the horizontal anchors of a fill and a handle
 * rectangle. Changes of value or range pass through SetValueWithoutNotify, which clamps and then
 * updates the visuals; only SetValue, and SetNormalizedValue through it, can invoke the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping: setting 5 on a 0..1 slider already at 1 notifies nobody.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  // std::clamp needs its bounds in order, and the range may run backwards.
  value_ = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  UpdateVisuals();
}

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  SetValueWithoutNotify(value_);
}

float Slider::NormalizedValue() const noexcept {
  if (maxValue_ == minValue_) return 0.0f;
  // Works for a reversed range too: from 10 to 0, the value 2 gives -8 / -10 = 0.8.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* fill) {
  fill_ = fill;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
  handle_ = handle;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (RectTransform* fill = fill_.Get()) {
    fill->SetAnchors({0.0f, fill->AnchorMin().y}, {t, fill->AnchorMax().y});
  }
  if (RectTransform* handle = handle_.Get()) {
    handle->SetAnchors({t, handle->AnchorMin().y}, {t, handle->AnchorMax().y});
  }
}

}  // namespace Engine
