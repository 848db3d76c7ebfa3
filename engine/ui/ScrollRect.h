#pragma once

#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class RectMask;
class RectTransform;

/// How far the content may be dragged.
enum class ScrollMovement {
  /// Anywhere.
  Unrestricted,
  /// The content never uncovers the viewport: its top stays at or above the viewport's top and
  /// its bottom at or below the viewport's bottom (content shorter than the viewport stays put).
  Clamped,
};

/// A vertical scroll view: dragging the pointer moves the content rectangle up and down inside
/// the viewport (its own rectangle unless one is set), which clips it. After a release the
/// content glides on and slows down (inertia, in real time). Positions are measured in the
/// viewport's space; the normalised position is 1 with the content's top at the viewport's top
/// and 0 with its bottom at the viewport's bottom.
class ScrollRect : public PointerHandler {
 public:
  [[nodiscard]] RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  /// The viewport, or the own rectangle when none is set.
  [[nodiscard]] RectTransform* Viewport() const;
  /// Also puts a RectMask on the viewport when it has none.
  void SetViewport(RectTransform* viewport);

  [[nodiscard]] ScrollMovement MovementType() const noexcept { return movement_; }
  void SetMovementType(ScrollMovement movement) noexcept { movement_ = movement; }
  [[nodiscard]] bool Inertia() const noexcept { return inertia_; }
  void SetInertia(bool inertia) noexcept { inertia_ = inertia; }
  /// Fraction of the speed left after one second of gliding, 0.135 by default.
  [[nodiscard]] float DecelerationRate() const noexcept { return decelerationRate_; }
  void SetDecelerationRate(float rate) noexcept { decelerationRate_ = rate; }

  /// 0..1 while the content is within range; 1 or 0 when it is not taller than the viewport.
  [[nodiscard]] float VerticalNormalizedPosition() const;
  /// Moves the content so that the normalised position becomes `position`.
  void SetVerticalNormalizedPosition(float position);
  /// Viewport units per second, positive upwards.
  [[nodiscard]] float VerticalVelocity() const noexcept { return velocity_; }
  void StopMovement() noexcept { velocity_ = 0.0f; }
  [[nodiscard]] bool IsDragging() const noexcept { return dragging_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  [[nodiscard]] bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

 private:
  /// Content bounds in viewport space, grown to the viewport's height around the content's pivot
  /// when shorter.
  [[nodiscard]] UiRect ContentBounds(const RectTransform& viewport,
                                     const RectTransform& content) const;
  /// The vertical move that brings the content back in range after moving it by `delta`.
  [[nodiscard]] float ClampOffset(float delta) const;
  /// Moves the content by `delta` viewport units up.
  void MoveContent(float delta);
  [[nodiscard]] float ContentY() const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Ref<RectMask> ownMask_;
  ScrollMovement movement_ = ScrollMovement::Clamped;
  bool inertia_ = true;
  bool dragging_ = false;
  float decelerationRate_ = 0.135f;
  float velocity_ = 0.0f;
  float dragStartLocalY_ = 0.0f;
  float dragStartContentY_ = 0.0f;
  float previousContentY_ = 0.0f;
};

}  // namespace Engine
