#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Engine {

struct Sprite;

/// A small CPU canvas for the sprites made by code: shapes given by signed distance functions
/// (negative inside, in pixels) are filled with anti-aliased edges and composited over what is
/// there. Coordinates are pixels with the origin at the top left, y down, like Sprite rows.
class SpritePainter {
 public:
  /// Distance from a point to a shape's edge, pixels; negative inside.
  using Shape = std::function<float(glm::vec2)>;
  /// The colour at a point (gradients); straight alpha.
  using Paint = std::function<glm::vec4(glm::vec2)>;

  SpritePainter(int width, int height);

  /// Composites `paint` over the canvas where `shape` covers it.
  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, glm::vec4 color);
  /// A band of `width` pixels centred on the shape's edge.
  void Stroke(const Shape& shape, float width, glm::vec4 color);
  /// Fills a soft shadow of the shape: the shape moved by `offset` and blurred by `softness`.
  void Shadow(const Shape& shape, glm::vec2 offset, float softness, glm::vec4 color);

  /// The finished sprite (RGBA8, straight alpha, rows from the top).
  [[nodiscard]] std::shared_ptr<const Sprite> Finish(std::string path) const;
  /// The canvas as RGBA8, straight alpha, rows from the top (the pixels Finish gives).
  [[nodiscard]] std::vector<unsigned char> Rgba() const;
  /// A sprite of `width` x `height` whose pixels `paint` draws on a fresh canvas the first time
  /// they are asked for (Sprite::Pixels), the same pixels Finish would have given then.
  [[nodiscard]] static std::shared_ptr<const Sprite> Later(
      std::string path, int width, int height, std::function<void(SpritePainter&)> paint);
  [[nodiscard]] int Width() const noexcept { return width_; }
  [[nodiscard]] int Height() const noexcept { return height_; }
  [[nodiscard]] glm::vec2 Size() const noexcept { return {width_, height_}; }
  /// The canvas pixel, premultiplied RGBA 0..1.
  [[nodiscard]] glm::vec4 At(int x, int y) const;
  void Set(int x, int y, glm::vec4 premultiplied);

  // Shapes.
  static Shape Circle(glm::vec2 centre, float radius);
  static Shape RoundedRect(glm::vec2 min, glm::vec2 max, float radius);
  /// A star of `points` points between the two radii, one point straight up.
  static Shape Star(glm::vec2 centre, float outer, float inner, int points = 5);
  /// A closed polygon (any shape, corners in order).
  static Shape Polygon(std::vector<glm::vec2> corners);
  /// A stroke of a line segment with round ends.
  static Shape Segment(glm::vec2 a, glm::vec2 b, float halfWidth);
  static Shape Union(Shape a, Shape b);
  static Shape Subtract(Shape a, Shape b);
  /// A vertical gradient between `top` and `bottom` over the rows y0 .. y1.
  static Paint Vertical(float y0, glm::vec4 top, float y1, glm::vec4 bottom);

 private:
  int width_;
  int height_;
  std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace Engine
