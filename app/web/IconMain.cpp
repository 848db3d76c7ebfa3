// Paints the game's icon (app/packaging/talvrix.svg, drawn again with the sprite painter) as a
// square PNG: talvrix-icon FILE SIZE. The site's manifest names the 192 and 512 pixel ones.
#include <charconv>
#include <cmath>
#include <iostream>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/art/PngWriter.h"
#include "engine/art/SpritePainter.h"

namespace {

using Engine::SpritePainter;

// Splits 0xRRGGBB into channels from 0 to 1: 0xff5a64 holds 255, 90 and 100, giving about 1.0,
// 0.353 and 0.392.
glm::vec4 Rgb(unsigned hex, float alpha = 1.0f) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f,
          static_cast<float>((hex >> 8) & 0xff) / 255.0f, static_cast<float>(hex & 0xff) / 255.0f,
          alpha};
}

// The icon's own 256-unit square, scaled to the picture.
struct Icon {
  // Pixels per icon unit: a 192 pixel picture has 192 / 256 = 0.75.
  float unit;
  [[nodiscard]] glm::vec2 P(float x, float y) const { return {x * unit, y * unit}; }
  [[nodiscard]] SpritePainter::Shape Poly(std::vector<glm::vec2> corners) const {
    for (glm::vec2& c : corners)
      c *= unit;
    return SpritePainter::Polygon(std::move(corners));
  }
  // The heights y0 and y1 are measured on the whole icon, not from the top of the shape being
  // filled.
  [[nodiscard]] SpritePainter::Paint Gradient(float y0, unsigned top, float y1,
                                              unsigned bottom) const {
    return SpritePainter::Vertical(y0 * unit, Rgb(top), y1 * unit, Rgb(bottom));
  }
};

// The bullet of the icon: turned by -35 degrees about (128, 150).
std::vector<glm::vec2> Turned(std::vector<glm::vec2> corners) {
  // Corners are given relative to the pivot. The bullet's tip (0, -86) lands near (78.7, 79.6), so
  // it leans to the left.
  const float a = glm::radians(-35.0f);
  const float c = std::cos(a);
  const float s = std::sin(a);
  for (glm::vec2& p : corners)
    p = glm::vec2(128.0f + p.x * c - p.y * s, 150.0f + p.x * s + p.y * c);
  return corners;
}

std::vector<glm::vec2> Box(float x, float y, float w, float h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Later fills cover earlier ones, so the order is back to front. Each dark bullet shape comes
// before its smaller bright one; the body's boxes differ by 6 units on each side, which leaves a
// dark rim.
void Paint(SpritePainter& painter, float size) {
  const Icon icon{size / 256.0f};
  const SpritePainter::Shape tile =
      SpritePainter::RoundedRect(icon.P(8, 8), icon.P(248, 248), 52.0f * icon.unit);
  painter.Fill(tile, icon.Gradient(8, 0x5cc2ff, 248, 0x2a7de1));
  painter.Fill(icon.Poly({{104, 64}, {152, 64}, {220, 232}, {36, 232}}),
               icon.Gradient(64, 0x8fa0c8, 232, 0x5a6a94));
  painter.Fill(icon.Poly({{124, 64}, {132, 64}, {136, 232}, {120, 232}}), Rgb(0xffffff, 0.8f));
  painter.Fill(icon.Poly({{98, 64}, {104, 64}, {52, 232}, {36, 232}}), Rgb(0xff5a64));
  painter.Fill(icon.Poly({{152, 64}, {158, 64}, {220, 232}, {204, 232}}), Rgb(0xff5a64));
  painter.Fill(icon.Poly(Turned(Box(-22, -34, 44, 88))), Rgb(0x1a1f38));
  painter.Fill(icon.Poly(Turned(Box(-16, -28, 32, 76))),
               icon.Gradient(90, 0xfff08c, 200, 0xf5a614));
  painter.Fill(icon.Poly(Turned({{-22, -34}, {0, -86}, {22, -34}})), Rgb(0x1a1f38));
  painter.Fill(icon.Poly(Turned({{-15, -30}, {0, -74}, {15, -30}})),
               icon.Gradient(60, 0xfff08c, 140, 0xf5a614));
  painter.Stroke(tile, 6.0f * icon.unit, Rgb(0x1a1f38, 0.35f));
}

}  // namespace

int main(int argc, char** argv) {
  int size = 0;
  const std::string_view sizeText = argc == 3 ? argv[2] : "";
  // The whole text must be the number: for "192px" the parse stops at the p, so end differs and
  // the size is refused. Empty text gives an error code.
  const auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
  if (argc != 3 || ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 16 ||
      size > 4096) {
    std::cerr << "usage: talvrix-icon FILE SIZE (16 to 4096 pixels)\n";
    return 2;
  }
  SpritePainter painter(size, size);
  Paint(painter, static_cast<float>(size));
  std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec4 p = painter.At(x, y);
      const float a = p.a;
      // Dividing by alpha undoes premultiplied colour: (0.4, 0.2, 0) at alpha 0.5 becomes (0.8,
      // 0.4, 0). Fully transparent pixels become black instead of dividing by zero.
      const glm::vec3 straight = a > 0.0f ? glm::vec3(p) / a : glm::vec3(0.0f);
      // Rows follow one another with four bytes a pixel: at size 192, pixel (5, 2) starts at (2 *
      // 192 + 5) * 4 = 1556.
      unsigned char* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      // Clamping before rounding keeps the result within 0 to 255, so the narrowing cast cannot
      // wrap; 0.5 becomes 128.
      for (int c = 0; c < 3; ++c)
        out[c] =
            static_cast<unsigned char>(std::lround(glm::clamp(straight[c], 0.0f, 1.0f) * 255.0f));
      out[3] = static_cast<unsigned char>(std::lround(glm::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
  }
  if (!Engine::PngWriter::Write(argv[1], size, size, rgba)) {
    std::cerr << "talvrix-icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
