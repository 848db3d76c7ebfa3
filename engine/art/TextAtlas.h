#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UiTypes.h"

namespace Engine {

/// The game's text: DejaVu Sans regular and bold rasterised once into one sheet of signed
/// distance fields (one byte a pixel, 128 on the outline), so that labels of any size stay sharp
/// and can carry an outline. Lays text out in pixels; knows nothing of OpenGL.
class TextAtlas {
 public:
  /// Em size, in sheet pixels, the glyphs are rasterised at.
  static constexpr float BASE_PIXELS = 40.0f;
  /// Sheet pixels of distance field around each glyph.
  static constexpr int SDF_PADDING = 6;
  /// Distance-field value on the outline, 0..255.
  static constexpr int SDF_ON_EDGE = 128;

  /// One glyph's place on the sheet and its box relative to the pen on the baseline.
  struct Glyph {
    glm::vec2 uvMin{0.0f};  ///< texture coordinates of the box's bottom left (v up)
    glm::vec2 uvMax{0.0f};
    glm::vec2 boxMin{0.0f};  ///< ems from the pen, y up (bottom left)
    glm::vec2 boxMax{0.0f};
    float advance = 0.0f;  ///< ems
    bool visible = false;  ///< has a picture (a space has none)
  };

  /// One placed glyph of a laid-out text, in the layout's pixels (y up).
  struct Quad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
  };

  struct LayoutOptions {
    float fontPixels = 40.0f;  ///< em size
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Break lines longer than the box's width at spaces.
    bool wrap = false;
    /// The box the text is placed in, origin at its bottom left; a zero size places the text
    /// around the origin by the alignment (labels in the world).
    glm::vec2 box{0.0f};
    /// Scale the text down (to half size at most) when it is wider or taller than the box.
    bool shrinkToFit = true;
  };

  /// Where a font file is found: `<assetsDir>/fonts/`, the build's copy, the installed copy, and
  /// last the system's font folder. Empty when none has it.
  [[nodiscard]] static std::string FindFont(std::string_view fileName,
                                            const std::string& assetsDir);
  /// Reads both faces and rasterises the glyph set; false with `error` naming the file otherwise.
  bool Build(const std::string& regularPath, const std::string& boldPath, std::string& error);

  /// The glyph of a code point ('?' for one the font lacks).
  [[nodiscard]] const Glyph& Find(char32_t codePoint, bool bold) const;
  /// Width of one line, ems.
  [[nodiscard]] float LineWidth(std::u32string_view line, bool bold) const;
  /// Lays out UTF-8 text ('\n' breaks lines) and appends its glyphs to `out`; returns the em size
  /// used (smaller than asked when shrunk to fit).
  float Layout(std::string_view utf8, const LayoutOptions& options, std::vector<Quad>& out) const;

  /// Decodes UTF-8; malformed bytes read as U+FFFD.
  static void DecodeUtf8(std::string_view text, std::u32string& out);

  [[nodiscard]] int Width() const noexcept { return width_; }
  [[nodiscard]] int Height() const noexcept { return height_; }
  /// The sheet, one byte a pixel, rows from the bottom (v up).
  [[nodiscard]] const std::vector<unsigned char>& Pixels() const noexcept { return pixels_; }
  /// Distance-field units (0..1) per em: the outline widths of the shaders are given in ems.
  [[nodiscard]] float FieldPerEm() const noexcept;
  [[nodiscard]] float Ascent() const noexcept { return ascent_; }
  [[nodiscard]] float Descent() const noexcept { return descent_; }
  [[nodiscard]] float CapHeight() const noexcept { return capHeight_; }
  /// Distance between two baselines, ems.
  [[nodiscard]] float LineHeight() const noexcept { return lineHeight_; }
  [[nodiscard]] std::size_t GlyphCount() const noexcept {
    return glyphs_[0].size() + glyphs_[1].size();
  }

 private:
  void WrapLines(const std::u32string& text, const LayoutOptions& o, float px,
                 std::vector<std::u32string>& lines) const;

  std::unordered_map<char32_t, Glyph> glyphs_[2];
  Glyph empty_;
  std::vector<unsigned char> pixels_;
  int width_ = 0;
  int height_ = 0;
  float ascent_ = 0.93f;
  float descent_ = -0.24f;
  float capHeight_ = 0.73f;
  float lineHeight_ = 1.17f;
};

}  // namespace Engine
