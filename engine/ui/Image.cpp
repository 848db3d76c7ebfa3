/*
 * Holds the sprite and computes which part of the rectangle it covers. DrawnArea first fits the
 * aspect ratio, then applies the fill to the fitted area, so the fill amount is a fraction of the
 * visible sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Image::SetSprite(std::string_view path) {
  spritePath_ = std::string(path);
  sprite_ = path.empty() ? nullptr : Resources::LoadSprite(path);
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
  // Drops the old path, which would otherwise name a different sprite.
  spritePath_.clear();
  sprite_ = std::move(sprite);
}

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
  RectTransform* rect = Rect();
  if (!rect || !sprite_) return;
  rect->SetSize({static_cast<float>(sprite_->width), static_cast<float>(sprite_->height)});
}

void Image::DrawnArea(UiRect& area, glm::vec4& uv) const {
  const RectTransform* rect = Rect();
  area = rect ? rect->Rect() : UiRect{};
  uv = {0.0f, 0.0f, 1.0f, 1.0f};
  if (preserveAspect_ && sprite_ && sprite_->width > 0 && sprite_->height > 0 &&
      area.width > 0.0f && area.height > 0.0f) {
    const glm::vec2 pivot = rect->Pivot();
    const float spriteRatio =
        static_cast<float>(sprite_->width) / static_cast<float>(sprite_->height);
    const float rectRatio = area.width / area.height;
    // A 200 by 100 sprite in a 100 by 100 rectangle has ratio 2 against 1, so its height becomes
    // 50; pivot 0.5 moves it up by 25.
    if (spriteRatio > rectRatio) {
      const float h = area.width / spriteRatio;
      area.y += (area.height - h) * pivot.y;
      area.height = h;
    } else {
      const float w = area.height * spriteRatio;
      area.x += (area.width - w) * pivot.x;
      area.width = w;
    }
  }
  // Area and texture coordinates shrink by the same fraction, which crops the sprite instead of
  // squeezing it. Radial360 leaves both whole.
  if (type_ == ImageType::Filled) {
    if (fillMethod_ == FillMethod::Horizontal) {
      area.width *= fillAmount_;
      uv.z = fillAmount_;
    } else if (fillMethod_ == FillMethod::Vertical) {
      area.height *= fillAmount_;
      uv.w = fillAmount_;
    }
  }
}

}  // namespace Engine
