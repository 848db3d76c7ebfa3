/*
 * Build reads both font files, turns their glyphs into distance fields with stb_truetype, packs
 * these on one sheet and records each glyph's place and metrics. Layout then decodes a text, wraps
 * it, settles the scale and emits a quad for each visible glyph, measuring through Find and
 * LineWidth. Build has to succeed first: until then the glyph maps are empty and lookups give a
 * blank glyph of no width. Metrics are kept in ems, so one sheet serves every font size.
 */
#include "engine/art/TextAtlas.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "engine/art/ShelfPacker.h"
#include "engine/core/RegularFile.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Engine {
namespace {

// Latin text, the signs the screens use (coins, arrows, ticks, stars) and typographic quotes.
std::vector<char32_t> GlyphSet() {
  std::vector<char32_t> set;
  for (char32_t c = 32; c < 127; ++c)
    set.push_back(c);
  // Starts at 0xA0 because 0x7F to 0x9F are control codes with no picture.
  for (char32_t c = 0xA0; c <= 0xFF; ++c)
    set.push_back(c);
  for (char32_t c :
       {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191,
        0x2192, 0x2193, 0x2212, 0x2605, 0x2606, 0x2713, 0x2714, 0x266A, 0x25B6, 0xFFFD})
    set.push_back(c);
  return set;
}

// A named pipe or device in the font's place is refused (with `error` naming it) rather than
// waited on; an unreadable or empty file leaves `error` empty.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  const OpenedFile file = OpenRegularFile(path, FileAccess::Read);
  if (file.fd < 0) {
    if (file.notRegular) error = file.error;
    return false;
  }
  std::array<unsigned char, 64 * 1024> piece{};
  bool failed = false;
  for (;;) {
    const ssize_t n = ::read(file.fd, piece.data(), piece.size());
    // A signal can interrupt the read before any byte arrives; that is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    out.insert(out.end(), piece.begin(), piece.begin() + n);
  }
  ::close(file.fd);
  // An error part way drops the bytes already gathered, so a truncated font never reaches the
  // parser.
  if (failed) out.clear();
  return !out.empty();
}

// A rasterised glyph waiting for its place on the sheet. Sizes and offsets are sheet pixels with y
// down, as stb_truetype gives them, while the advance is already in ems. Empty pixels mark a glyph
// that only moves the pen.
struct Bitmap {
  char32_t codePoint = 0;
  int face = 0;
  int width = 0;
  int height = 0;
  int xoff = 0;
  int yoff = 0;
  std::vector<unsigned char> pixels;
  float advance = 0.0f;
};

}  // namespace

std::string TextAtlas::FindFont(std::string_view fileName, const std::string& assetsDir) {
  std::vector<std::filesystem::path> places;
  if (!assetsDir.empty()) places.push_back(std::filesystem::path(assetsDir) / "fonts");
  places.emplace_back(TALVRIX_BUILD_FONTS_DIR);
  places.push_back(std::filesystem::path(TALVRIX_INSTALLED_ASSETS_DIR) / "fonts");
  places.emplace_back("/usr/share/fonts/truetype/dejavu");
  for (const auto& dir : places) {
    // With an error code, a folder that is missing or cannot be read counts as not having the font
    // instead of throwing.
    std::error_code ec;
    const auto path = dir / fileName;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  return {};
}

bool TextAtlas::Build(const std::string& regularPath, const std::string& boldPath,
                      std::string& error) {
  // stbtt_fontinfo points into these bytes without copying them, so they must stay alive and
  // unmoved while the fonts are in use.
  std::array<std::vector<unsigned char>, 2> files;
  std::array<stbtt_fontinfo, 2> fonts{};
  const std::array<const std::string*, 2> paths{&regularPath, &boldPath};
  for (int f = 0; f < 2; ++f) {
    std::string refused;
    if (!ReadFile(*paths[f], files[f], refused)) {
      error = refused.empty() ? "cannot read the font '" + *paths[f] + "'"
                              : "cannot read the font: " + refused;
      return false;
    }
    if (!stbtt_InitFont(&fonts[f], files[f].data(),
                        stbtt_GetFontOffsetForIndex(files[f].data(), 0))) {
      error = "'" + *paths[f] + "' is not a TrueType font";
      return false;
    }
  }

  // Line metrics come from the regular face alone, so bold and regular text share baselines and
  // line spacing.
  const float scale = stbtt_ScaleForMappingEmToPixels(&fonts[0], BASE_PIXELS);
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&fonts[0], &ascent, &descent, &lineGap);
  const float perEm = scale / BASE_PIXELS;
  ascent_ = ascent * perEm;
  descent_ = descent * perEm;
  // The descent is negative, so subtracting it adds to the height: 1900, -480 and no gap at 2048
  // units per em give 2380 / 2048, about 1.16 ems.
  lineHeight_ = (ascent - descent + lineGap) * perEm;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  // The top of the H box stands for the height of capitals; a font without an H leaves the value
  // as it was.
  if (stbtt_GetCodepointBox(&fonts[0], 'H', &x0, &y0, &x1, &y1)) capHeight_ = y1 * perEm;

  std::vector<Bitmap> bitmaps;
  // 128 / 6 is about 21.3 units per pixel, so the field reaches 0 just where the padding ends, 6
  // pixels outside the outline.
  const float distScale = static_cast<float>(SDF_ON_EDGE) / SDF_PADDING;
  for (int f = 0; f < 2; ++f) {
    const float s = stbtt_ScaleForMappingEmToPixels(&fonts[f], BASE_PIXELS);
    for (char32_t cp : GlyphSet()) {
      const int index = stbtt_FindGlyphIndex(&fonts[f], static_cast<int>(cp));
      // Index 0 is the font's missing-glyph picture. Skipping it lets Find fall back to '?'; the
      // space is kept regardless, for its advance.
      if (index == 0 && cp != ' ') continue;
      Bitmap b;
      b.codePoint = cp;
      b.face = f;
      int advance = 0;
      int bearing = 0;
      stbtt_GetGlyphHMetrics(&fonts[f], index, &advance, &bearing);
      b.advance = advance * s / BASE_PIXELS;
      unsigned char* sdf = stbtt_GetGlyphSDF(&fonts[f], s, index, SDF_PADDING,
                                             static_cast<unsigned char>(SDF_ON_EDGE), distScale,
                                             &b.width, &b.height, &b.xoff, &b.yoff);
      // A glyph with no outline, such as the space, yields no field but is still recorded below
      // for its advance.
      if (sdf) {
        b.pixels.assign(sdf, sdf + static_cast<std::size_t>(b.width) * b.height);
        stbtt_FreeSDF(sdf, nullptr);
      }
      bitmaps.push_back(std::move(b));
    }
  }

  // Tallest first keeps the shelves full; the sheet grows in height until everything fits.
  std::vector<std::size_t> order(bitmaps.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return bitmaps[a].height > bitmaps[b].height; });
  std::vector<glm::ivec2> places(bitmaps.size());
  width_ = 1024;
  for (height_ = 256; height_ <= 8192; height_ *= 2) {
    // Each height starts with an empty packer and the whole list again, so no place from a smaller
    // sheet survives.
    ShelfPacker packer(width_, height_, 1);
    bool fits = true;
    for (std::size_t i : order) {
      if (bitmaps[i].pixels.empty()) continue;
      const auto at = packer.Insert(bitmaps[i].width, bitmaps[i].height);
      if (!at) {
        fits = false;
        break;
      }
      places[i] = *at;
    }
    if (fits) break;
  }
  // Zero means far outside an outline, so the unused parts of the sheet read as empty.
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  for (auto& g : glyphs_)
    g.clear();
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    const Bitmap& b = bitmaps[i];
    Glyph g;
    g.advance = b.advance;
    if (!b.pixels.empty()) {
      // Sheet rows are stored bottom up, so that v grows upwards like the rest of the renderer.
      for (int y = 0; y < b.height; ++y) {
        // Packer rows count from the top: on a sheet 256 high, packer row 0 lands in stored row
        // 255.
        const int row = height_ - 1 - (places[i].y + y);
        std::copy_n(b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width, b.width,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(row) * width_ + places[i].x);
      }
      const float w = static_cast<float>(width_);
      const float h = static_cast<float>(height_);
      // A glyph 30 high placed at y 10 on a sheet 256 high spans v from 216/256 to 246/256.
      g.uvMin = {places[i].x / w, (height_ - places[i].y - b.height) / h};
      g.uvMax = {(places[i].x + b.width) / w, (height_ - places[i].y) / h};
      // yoff runs down from the baseline to the picture's top, so the signs flip: yoff -30 with
      // height 40 gives a box from -0.25 to 0.75 ems. The box includes the padding, matching the
      // texture coordinates.
      g.boxMin = {b.xoff / BASE_PIXELS, -(b.yoff + b.height) / BASE_PIXELS};
      g.boxMax = {(b.xoff + b.width) / BASE_PIXELS, -b.yoff / BASE_PIXELS};
      g.visible = true;
    }
    glyphs_[b.face][b.codePoint] = g;
  }
  return true;
}

// Comes to about 3.35, so an outline 0.05 ems wide takes up about 0.17 of the field's range.
float TextAtlas::FieldPerEm() const noexcept {
  // SDF_ON_EDGE / SDF_PADDING units of 0..255 per sheet pixel, BASE_PIXELS sheet pixels per em.
  return static_cast<float>(SDF_ON_EDGE) / SDF_PADDING * BASE_PIXELS / 255.0f;
}

// Falls back to '?' of the same face, then to the blank glyph, so callers need no check. The
// reference holds until the next Build, which clears the maps.
const TextAtlas::Glyph& TextAtlas::Find(char32_t codePoint, bool bold) const {
  const auto& face = glyphs_[bold ? 1 : 0];
  if (auto it = face.find(codePoint); it != face.end()) return it->second;
  if (auto it = face.find(U'?'); it != face.end()) return it->second;
  return empty_;
}

// Plain sum of advances without kerning. Layout moves its pen by the same advances, and alignment
// depends on the two agreeing.
float TextAtlas::LineWidth(std::u32string_view line, bool bold) const {
  float w = 0.0f;
  for (char32_t c : line)
    w += Find(c, bold).advance;
  return w;
}

void TextAtlas::DecodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    // The lead byte's high bits tell how many bytes follow. E2 82 AC starts with 2, then takes six
    // bits from each follower: 0x82, then 0x20AC, the euro sign.
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // i + extra is the sequence's last byte, so one cut off by the end of the text fails here
    // before anything is read past it.
    bool ok = i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so what follows is still read: C3 41 gives U+FFFD and then
      // 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

// Greedy wrapping, paragraph by paragraph. Widths are in ems and the box in pixels, hence px.
// There is always at least one line, even for empty text, and a trailing newline adds an empty
// one.
void TextAtlas::WrapLines(const std::u32string& text, const LayoutOptions& o, float px,
                          std::vector<std::u32string>& lines) const {
  lines.clear();
  const bool wrap = o.wrap && o.box.x > 0.0f;
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = text.find(U'\n', start);
    const std::u32string_view paragraph(
        text.data() + start, (newline == std::u32string::npos ? text.size() : newline) - start);
    std::u32string current;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
      // The next word with the spaces before it.
      std::size_t end = pos;
      while (end < paragraph.size() && paragraph[end] == U' ')
        ++end;
      while (end < paragraph.size() && paragraph[end] != U' ')
        ++end;
      std::u32string_view word = paragraph.substr(pos, end - pos);
      // A word wider than the box is not split: with nothing before it on the line, it is placed
      // whole and sticks out.
      if (wrap && !current.empty() &&
          (LineWidth(current, o.bold) + LineWidth(word, o.bold)) * px > o.box.x) {
        lines.push_back(std::move(current));
        // A moved-from string has no specified content, so it is cleared before it is filled
        // again.
        current.clear();
        // The spaces at a break are dropped, while those at the start of a paragraph stay as
        // indentation.
        while (!word.empty() && word.front() == U' ')
          word.remove_prefix(1);
      }
      current.append(word);
      pos = end;
    }
    lines.push_back(std::move(current));
    if (newline == std::u32string::npos) break;
    start = newline + 1;
  }
}

float TextAtlas::Layout(std::string_view utf8, const LayoutOptions& o,
                        std::vector<Quad>& out) const {
  std::u32string text;
  DecodeUtf8(utf8, text);
  float px = o.fontPixels;
  std::vector<std::u32string> lines;
  // Lines are broken at the size asked for; shrinking below scales them but does not wrap them
  // anew.
  WrapLines(text, o, px, lines);
  float widest = 0.0f;
  for (const auto& line : lines)
    widest = std::max(widest, LineWidth(line, o.bold));
  const auto count = static_cast<float>(lines.size());
  if (o.shrinkToFit && o.box.x > 0.0f && o.box.y > 0.0f) {
    float fit = 1.0f;
    if (widest * px > o.box.x) fit = std::min(fit, o.box.x / (widest * px));
    // From the first line's ascent down to the last line's descent, with a line step between
    // neighbouring baselines.
    const float tall = ((count - 1.0f) * lineHeight_ + ascent_ - descent_) * px;
    if (tall > o.box.y * 1.05f) fit = std::min(fit, o.box.y * 1.05f / tall);
    // A line of 10 ems at 40 pixels is 400 wide; in a box of 300 the fit is 0.75 and the size
    // becomes 30. Below half size the text overflows instead.
    px *= std::max(fit, 0.5f);
  }

  const float fx = AnchorFractionX(o.alignment);
  const float fy = AnchorFractionFromTop(o.alignment);
  const float lineStep = lineHeight_ * px;
  float firstBaseline = 0.0f;
  if (fy == 0.0f) {
    firstBaseline = o.box.y - ascent_ * px;
  } else if (fy == 1.0f) {
    // y grows upwards, so the first baseline is raised by all later lines, which leaves the last
    // line's descent resting on 0.
    firstBaseline = -descent_ * px + (count - 1.0f) * lineStep;
  } else {
    // Capitals centred: digits and names read as centred on their box.
    firstBaseline = o.box.y * 0.5f + (count - 1.0f) * 0.5f * lineStep - capHeight_ * px * 0.5f;
  }
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const float w = LineWidth(lines[l], o.bold) * px;
    float x = (o.box.x - w) * fx;
    if (o.box.x <= 0.0f) x = -w * fx;
    const float y = firstBaseline - static_cast<float>(l) * lineStep;
    for (char32_t c : lines[l]) {
      const Glyph& g = Find(c, o.bold);
      if (g.visible) {
        out.push_back({{x + g.boxMin.x * px, y + g.boxMin.y * px},
                       {x + g.boxMax.x * px, y + g.boxMax.y * px},
                       g.uvMin,
                       g.uvMax});
      }
      x += g.advance * px;
    }
  }
  return px;
}

}  // namespace Engine
