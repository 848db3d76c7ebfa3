#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

/// Packs rectangles into a fixed-size sheet in rows ("shelves"): each rectangle goes on the first
/// shelf it fits on, or opens a new shelf below the last. Feeding rectangles tallest first keeps
/// the waste small. Sizes and places are in pixels.
class ShelfPacker {
 public:
  /// A sheet of `width` x `height` with `spacing` pixels kept free between rectangles.
  ShelfPacker(int width, int height, int spacing = 1);

  /// The top-left corner of a free `w` x `h` place, or nothing when the sheet is full.
  std::optional<glm::ivec2> Insert(int w, int h);
  [[nodiscard]] int Width() const noexcept { return width_; }
  [[nodiscard]] int Height() const noexcept { return height_; }
  /// Rows in use (the lowest used pixel row + 1).
  [[nodiscard]] int UsedHeight() const noexcept { return nextY_; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  int width_;
  int height_;
  int spacing_;
  int nextY_ = 0;
  std::vector<Shelf> shelves_;
};

}  // namespace Engine
