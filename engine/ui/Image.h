#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

struct Sprite;

enum class ImageType {
  /// The sprite covers the rectangle.
  Simple,
  /// Only FillAmount of the sprite shows (progress bars, radial timers).
  Filled,
};

enum class FillMethod {
  /// Fills from the left edge.
  Horizontal,
  /// Fills from the bottom edge.
  Vertical,
  /// Fills clockwise from the top; the renderer cuts the pie.
  Radial360,
};

/// A sprite (or a plain colour when it has none) drawn over its rectangle, tinted by its colour.
class Image : public Graphic {
 public:
  /// The resource path of the sprite ("GunIcons/1/2"), empty when set directly or cleared.
  [[nodiscard]] const std::string& SpritePath() const noexcept { return spritePath_; }
  [[nodiscard]] const std::shared_ptr<const Sprite>& GetSprite() const noexcept { return sprite_; }
  /// Loads the sprite by resource path through Resources::LoadSprite (an error names a missing
  /// path and the image keeps no sprite); an empty path clears it.
  void SetSprite(std::string_view path);
  void SetSprite(std::shared_ptr<const Sprite> sprite);

  /// Draw the sprite as large as fits in the rectangle with its own width to height ratio,
  /// placed by the pivot.
  [[nodiscard]] bool PreserveAspect() const noexcept { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) noexcept { preserveAspect_ = preserve; }
  [[nodiscard]] ImageType Type() const noexcept { return type_; }
  void SetType(ImageType type) noexcept { type_ = type; }
  [[nodiscard]] FillMethod GetFillMethod() const noexcept { return fillMethod_; }
  void SetFillMethod(FillMethod method) noexcept { fillMethod_ = method; }
  /// 0..1, used when the type is Filled.
  [[nodiscard]] float FillAmount() const noexcept { return fillAmount_; }
  void SetFillAmount(float amount);
  /// Sizes the rectangle to the sprite's pixel size (one reference unit per pixel).
  void SetNativeSize();

  /// The part of the rectangle (own local space) that the sprite covers after preserveAspect and
  /// a horizontal or vertical fill, with the matching texture coordinates (u0, v0, u1, v1).
  void DrawnArea(UiRect& area, glm::vec4& uv) const;

 private:
  std::string spritePath_;
  std::shared_ptr<const Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  bool preserveAspect_ = false;
};

}  // namespace Engine
