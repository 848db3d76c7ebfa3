/*
 * Rasterises distance-function shapes by asking the shape and the paint at each pixel centre.
 * Drawing calls all end in the Fill that takes a Paint, which blends in call order, so later
 * shapes lie over earlier ones. The canvas stays premultiplied until Rgba divides the alpha out
 * and rounds to bytes; Finish and Later both get their pixels there. Shapes are closures owning
 * copies of their parameters, so they can be nested and kept.
 */
#include "engine/art/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/resources/Resources.h"

namespace Engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

float Coverage(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace

SpritePainter::SpritePainter(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * height_, glm::vec4(0.0f)) {}

glm::vec4 SpritePainter::At(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void SpritePainter::Set(int x, int y, glm::vec4 premultiplied) {
  pixels_[static_cast<std::size_t>(y) * width_ + x] = premultiplied;
}

void SpritePainter::Fill(const Shape& shape, const Paint& paint) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const glm::vec2 p{x + 0.5f, y + 0.5f};
      const float cover = Coverage(shape(p));
      if (cover <= 0.0f) continue;
      const glm::vec4 c = paint(p);
      const float a = c.a * cover;
      glm::vec4& dst = pixels_[static_cast<std::size_t>(y) * width_ + x];
      // Source-over on premultiplied values: opaque white at half cover on a clear pixel stores
      // 0.5 in all four channels.
      dst = glm::vec4(glm::vec3(c) * a, a) + dst * (1.0f - a);
    }
  }
}

void SpritePainter::Fill(const Shape& shape, glm::vec4 color) {
  Fill(shape, [color](glm::vec2) { return color; });
}

void SpritePainter::Stroke(const Shape& shape, float width, glm::vec4 color) {
  const float half = width * 0.5f;
  // The absolute value measures from the edge on both sides, so a width of 4 covers distances from
  // -2 to 2.
  Fill([shape, half](glm::vec2 p) { return std::abs(shape(p)) - half; }, color);
}

void SpritePainter::Shadow(const Shape& shape, glm::vec2 offset, float softness, glm::vec4 color) {
  const float soft = std::max(softness, 0.5f);
  // Dividing the distance stretches the one-pixel ramp of Coverage: a softness of 8 fades from -4
  // to 4 pixels around the edge. The floor of 0.5 also rules out a division by zero.
  Fill([shape, offset, soft](glm::vec2 p) { return shape(p - offset) / soft; },
       [&](glm::vec2) { return color; });
}

std::vector<unsigned char> SpritePainter::Rgba() const {
  std::vector<unsigned char> rgba(pixels_.size() * 4);
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const glm::vec4 c = pixels_[i];
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    // A fully clear pixel has no colour to recover and would divide by zero, so it becomes black.
    const glm::vec3 straight = a > 0.0f ? glm::vec3(c) / a : glm::vec3(0.0f);
    for (int k = 0; k < 3; ++k)
      rgba[i * 4 + static_cast<std::size_t>(k)] =
          static_cast<unsigned char>(std::lround(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f));
    rgba[i * 4 + 3] = static_cast<unsigned char>(std::lround(a * 255.0f));
  }
  return rgba;
}

std::shared_ptr<const Sprite> SpritePainter::Finish(std::string path) const {
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::move(path);
  sprite->width = width_;
  sprite->height = height_;
  sprite->pixels = Rgba();
  return sprite;
}

std::shared_ptr<const Sprite> SpritePainter::Later(std::string path, int width, int height,
                                                   std::function<void(SpritePainter&)> paint) {
  auto sprite = std::make_shared<Sprite>();
  sprite->path = std::move(path);
  sprite->width = std::max(width, 1);
  sprite->height = std::max(height, 1);
  // The callback may run long after this call, so it must own or keep alive whatever it uses. The
  // canvas clamps the raw sizes as the sprite's fields do, so the byte count matches them.
  sprite->paint = [width, height, paint = std::move(paint)] {
    SpritePainter canvas(width, height);
    paint(canvas);
    return canvas.Rgba();
  };
  return sprite;
}

SpritePainter::Shape SpritePainter::Circle(glm::vec2 centre, float radius) {
  return [centre, radius](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

SpritePainter::Shape SpritePainter::RoundedRect(glm::vec2 min, glm::vec2 max, float radius) {
  const glm::vec2 centre = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f;
  // Corners cannot be rounder than half the shorter side: a 20 x 10 box asked for radius 8 gets 5.
  const float r = std::min({radius, half.x, half.y});
  return [centre, half, r](glm::vec2 p) {
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(r);
    // The first term is the distance outside the box shrunk by r, the second the negative depth
    // inside it; taking r off rounds the corners.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
  };
}

SpritePainter::Shape SpritePainter::Star(glm::vec2 centre, float outer, float inner, int points) {
  std::vector<glm::vec2> corners;
  for (int i = 0; i < points * 2; ++i) {
    // Starts at -90 degrees, which is up because y grows downwards. Five points give ten corners
    // 36 degrees apart, outer and inner in turn.
    const float a = -PI / 2 + PI * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? outer : inner;
    corners.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return Polygon(std::move(corners));
}

SpritePainter::Shape SpritePainter::Polygon(std::vector<glm::vec2> v) {
  return [v = std::move(v)](glm::vec2 p) {
    // Distance to the nearest edge, signed by the even-odd rule.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i and starts at the last corner, so the closing edge is tested too.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const glm::vec2 e = v[j] - v[i];
      const glm::vec2 w = p - v[i];
      const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
      // Squared distances are compared, which leaves a single square root for the end.
      d = std::min(d, glm::dot(b, b));
      const bool c1 = p.y >= v[i].y;
      const bool c2 = p.y < v[j].y;
      const bool c3 = e.x * w.y > e.y * w.x;
      // An edge counts as crossed when all three tests agree. The >= and < pair gives a corner
      // shared by two edges to just one of them.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
  };
}

SpritePainter::Shape SpritePainter::Segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
  return [a, b, halfWidth](glm::vec2 p) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    // The floor lets a segment whose ends coincide work as a circle of radius halfWidth.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
  };
}

SpritePainter::Shape SpritePainter::Union(Shape a, Shape b) {
  return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

SpritePainter::Shape SpritePainter::Subtract(Shape a, Shape b) {
  // Negating b swaps its inside and outside, so the maximum is negative only inside a and outside
  // b.
  return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

SpritePainter::Paint SpritePainter::Vertical(float y0, glm::vec4 top, float y1, glm::vec4 bottom) {
  return [=](glm::vec2 p) {
    const float t = std::clamp((p.y - y0) / std::max(y1 - y0, 1e-3f), 0.0f, 1.0f);
    return glm::mix(top, bottom, t);
  };
}

}  // namespace Engine
