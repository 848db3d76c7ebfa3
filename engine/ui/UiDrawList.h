#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

class Graphic;
struct Sprite;

enum class UiDrawKind { Image, Text };

/// One visible graphic, as the renderer paints it. Pointers and views stay valid until the
/// graphic changes or is destroyed (read the list in the frame it was built).
struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Image;
  const Graphic* graphic = nullptr;
  /// Screen pixels (origin bottom left): bottom left, top left, top right, bottom right of the
  /// drawn area, after rotation, scale and press feedback.
  std::array<glm::vec2, 4> corners{};
  /// RGBA 0..1, alpha multiplied by the enclosing CanvasGroups.
  glm::vec4 color{1.0f};
  /// Image: the sprite, or null for a plain colour quad.
  const Sprite* sprite = nullptr;
  /// Image: texture coordinates u0, v0, u1, v1 of the sprite on the quad (v up).
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  /// Image: a radial fill the renderer cuts (1 = whole); horizontal and vertical fills are
  /// already applied to the quad and uv.
  float radialFill = 1.0f;
  /// Text: the string (UTF-8), em size in pixels, alignment inside the quad, style.
  std::string_view text;
  float fontSizePixels = 0.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = false;
  /// Text: the rim around the letters, alpha multiplied like `color`'s (alpha 0: none).
  glm::vec4 outline{0.0f};
  /// Paint only inside clipRect (min x, min y, max x, max y in pixels) when clipped.
  bool clipped = false;
  glm::vec4 clipRect{0.0f};
  int canvasSortOrder = 0;
};

/// What the UI shows this frame, in paint order: canvases by sort order, and within a canvas
/// parents before children and siblings in order. Graphics that are disabled, on inactive objects,
/// fully transparent, of no area, clipped away entirely, or texts with no characters are left
/// out. RectMask rectangles (scroll view viewports) clip what lies below them.
class UiDrawList {
 public:
  /// Refreshes the canvases, then replaces the contents of `out` (its storage is reused).
  static void Build(std::vector<UiDrawItem>& out);
  /// The first text item showing exactly `text`, or null.
  [[nodiscard]] static const UiDrawItem* FindText(const std::vector<UiDrawItem>& items,
                                                  std::string_view text);
  /// The centre of an item's quad, screen pixels (where a tap would hit it).
  [[nodiscard]] static glm::vec2 Center(const UiDrawItem& item) noexcept;
};

}  // namespace Engine
