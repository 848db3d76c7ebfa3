/*
 * First-fit shelf packing: the rectangle that opens a shelf fixes its height, and nothing placed
 * is ever moved.
 */
#include "engine/art/ShelfPacker.h"

namespace Engine {

ShelfPacker::ShelfPacker(int width, int height, int spacing)
    : width_(width), height_(height), spacing_(spacing) {}

std::optional<glm::ivec2> ShelfPacker::Insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
  for (Shelf& shelf : shelves_) {
    if (h <= shelf.height && shelf.x + w <= width_) {
      const glm::ivec2 at{shelf.x, shelf.y};
      // The gap may push x past the right edge; later fit tests then fail, so the last rectangle
      // needs none.
      shelf.x += w + spacing_;
      return at;
    }
  }
  const int y = shelves_.empty() ? 0 : nextY_ + spacing_;
  if (y + h > height_) return std::nullopt;
  shelves_.push_back({y, h, w + spacing_});
  nextY_ = y + h;
  return glm::ivec2{0, y};
}

}  // namespace Engine
