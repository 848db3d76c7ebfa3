#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace Engine {

class RectTransform;

/// How a canvas turns reference units into screen pixels.
enum class CanvasScaleMode {
  /// The scale factor is set by SetScaleFactor.
  ConstantPixelSize,
  /// The scale factor follows the screen size and the reference resolution.
  ScaleWithScreenSize,
};

/// With ScaleWithScreenSize: which screen side the reference resolution fits.
enum class ScreenMatchMode {
  /// Log-lerp between fitting the width (match 0) and fitting the height (match 1).
  MatchWidthOrHeight,
  /// The whole reference resolution fits on screen: the canvas grows along the longer side.
  /// This is the UI size of the UI manager (1080 wide on narrow screens, 1920 high otherwise).
  Expand,
  /// The reference resolution covers the screen: the canvas is cropped along one side.
  Shrink,
};

/// The root of a UI tree, on an object whose transform is a RectTransform. Its transform maps
/// reference units to screen pixels: the rectangle is Size() reference units, centred on the
/// screen, scaled by ScaleFactor(), so the world positions of UI objects are screen pixels. The
/// screen size is read from the World's input each frame. Root canvases draw and take input in
/// ascending sort order (ties: the older canvas below); a Canvas below another one is just part of
/// that one's tree. Enabling a canvas creates an EventSystem when the World has none.
class Canvas : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// The portrait phone canvas, in reference units, that a new canvas starts from.
  static constexpr glm::vec2 DEFAULT_REFERENCE_RESOLUTION{1080.0f, 1920.0f};

  /// Reference resolution in reference units, DEFAULT_REFERENCE_RESOLUTION unless set.
  [[nodiscard]] glm::vec2 ReferenceResolution() const noexcept { return reference_; }
  void SetReferenceResolution(glm::vec2 reference);
  [[nodiscard]] CanvasScaleMode ScaleMode() const noexcept { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode mode);
  [[nodiscard]] ScreenMatchMode MatchMode() const noexcept { return matchMode_; }
  [[nodiscard]] float MatchWidthOrHeight() const noexcept { return match_; }
  /// Selects ScaleWithScreenSize with this match mode; `match` (0..1) is used by
  /// MatchWidthOrHeight only.
  void SetScreenMatchMode(ScreenMatchMode mode, float match = 0.0f);
  /// Selects ConstantPixelSize with this many pixels per reference unit (> 0).
  void SetScaleFactor(float pixelsPerUnit);

  /// Pixels per reference unit, as last applied.
  [[nodiscard]] float ScaleFactor() const noexcept { return appliedScale_; }
  /// Screen size in pixels, as last applied.
  [[nodiscard]] glm::vec2 ScreenSize() const noexcept { return appliedScreen_; }
  /// Canvas size in reference units (screen size / scale factor).
  [[nodiscard]] glm::vec2 Size() const noexcept { return appliedScreen_ / appliedScale_; }

  [[nodiscard]] int SortOrder() const noexcept { return sortOrder_; }
  void SetSortOrder(int order) noexcept { sortOrder_ = order; }
  /// No enabled Canvas above it in the hierarchy.
  [[nodiscard]] bool IsRootCanvas() const;
  /// Null when the object's transform is not a RectTransform.
  [[nodiscard]] RectTransform* Rect() const;

  /// A screen point (pixels) in the canvas rectangle's local space (reference units from the
  /// centre).
  [[nodiscard]] glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
  [[nodiscard]] glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

  /// Reads the screen size and re-places the canvas when it or the scale settings changed. A
  /// screen with no area (a minimised window) keeps the last placement.
  void Refresh();
  /// Refresh of every enabled root canvas.
  static void RefreshAll();
  /// The enabled root canvases on active objects, bottom first.
  static void ActiveCanvases(std::vector<Canvas*>& out);

  /// The scale factor of ScaleWithScreenSize for a screen of `screen` pixels.
  [[nodiscard]] static float ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference,
                                                ScreenMatchMode mode, float match);

 private:
  void Apply(glm::vec2 screen, float scale);

  glm::vec2 reference_ = DEFAULT_REFERENCE_RESOLUTION;
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  ScreenMatchMode matchMode_ = ScreenMatchMode::Expand;
  float match_ = 0.0f;
  float constantScale_ = 1.0f;
  int sortOrder_ = 0;
  std::uint64_t sequence_ = 0;
  bool dirty_ = true;
  glm::vec2 appliedScreen_ = DEFAULT_REFERENCE_RESOLUTION;
  float appliedScale_ = 1.0f;
};

}  // namespace Engine
