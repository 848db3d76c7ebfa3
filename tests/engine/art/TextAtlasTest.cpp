/*
 * Checks text on its way from UTF-8 bytes to placed quads: decoding, glyph lookup on a sheet
 * shared by the regular and bold faces, and layout in a box. The fixture builds a fresh atlas for
 * each of its tests, and a failed build stops the test before its body runs. Layout's results are
 * read from the quads it fills in, with y growing upwards from the box's lower edge. The last test
 * does without the fixture because it needs Build to fail.
 */
#include "engine/art/TextAtlas.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <glm/common.hpp>

#include "tests/support/HeadlessWorld.h"
#include "tests/support/NonRegularFiles.h"

namespace {

using Engine::TextAnchor;
using Engine::TextAtlas;

TEST(TextAtlas, DecodesUtf8AndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::u32string expected;
  };
  // A lead byte followed by a wrong byte costs one U+FFFD, and decoding resumes at that wrong
  // byte: E2 28 A1 keeps the '(' (28), and the lone A1 becomes a second U+FFFD.
  const Case cases[] = {
      {"Abc", U"Abc"},
      {"5\xC3\x97", U"5\u00D7"},            // ×
      {"\xE2\x82\xAC 9", U"\u20AC 9"},      // €
      {"\xF0\x9F\x98\x80", U"\U0001F600"},  // four bytes
      {"a\xC3", U"a\uFFFD"},                // cut short
      {"\x80x", U"\uFFFDx"},                // stray continuation byte
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},   // bad continuation
  };
  // One buffer serves every case, so a decode has to replace what the last one left; appending
  // would fail from the second case on.
  std::u32string out;
  for (const Case& c : cases) {
    TextAtlas::DecodeUtf8(c.text, out);
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

class TextAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string regular = TextAtlas::FindFont("DejaVuSans.ttf", "");
    const std::string bold = TextAtlas::FindFont("DejaVuSans-Bold.ttf", "");
    ASSERT_FALSE(regular.empty()) << "the build copies DejaVu Sans into its assets folder";
    std::string error;
    ASSERT_TRUE(atlas.Build(regular, bold, error)) << error;
  }
  TextAtlas atlas;
};

TEST_F(TextAtlasTest, GlyphsSitApartOnTheSheet) {
  EXPECT_GT(atlas.GlyphCount(), 300u);
  const char32_t sample[] = {U'A', U'g', U'0', U'9', U'\u20AC', U'\u2605', U'W'};
  // Kept across both passes, so a bold glyph is also compared with the regular ones: 14 boxes in
  // the end.
  std::vector<std::pair<glm::vec2, glm::vec2>> boxes;
  for (bool bold : {false, true}) {
    for (char32_t c : sample) {
      const TextAtlas::Glyph& g = atlas.Find(c, bold);
      ASSERT_TRUE(g.visible);
      EXPECT_GT(g.advance, 0.2f);
      EXPECT_LT(g.uvMin.x, g.uvMax.x);
      EXPECT_LT(g.uvMin.y, g.uvMax.y);
      for (const auto& [lo, hi] : boxes) {
        const bool apart =
            g.uvMin.x >= hi.x || lo.x >= g.uvMax.x || g.uvMin.y >= hi.y || lo.y >= g.uvMax.y;
        EXPECT_TRUE(apart);
      }
      boxes.emplace_back(g.uvMin, g.uvMax);
    }
  }
  // A code point the font lacks shows as '?', not as nothing.
  EXPECT_EQ(atlas.Find(U'\U0001F600', false).advance, atlas.Find(U'?', false).advance);
  // A space has nothing to draw but must still move the pen, or words would run together.
  EXPECT_FALSE(atlas.Find(U' ', false).visible);
  EXPECT_GT(atlas.Find(U' ', false).advance, 0.0f);
}

TEST_F(TextAtlasTest, LaysOutByAlignmentInsideTheBox) {
  std::vector<TextAtlas::Quad> quads;
  TextAtlas::LayoutOptions o;
  o.fontPixels = 40.0f;
  o.box = {400.0f, 100.0f};
  // Lays the same text out again under another anchor and returns the rectangle around its quads.
  // The start values lie far outside the box, so the first quad replaces them.
  auto bounds = [&](TextAnchor a) {
    quads.clear();
    o.alignment = a;
    atlas.Layout("120", o, quads);
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
    for (const auto& q : quads) {
      lo = glm::min(lo, q.min);
      hi = glm::max(hi, q.max);
    }
    return std::pair(lo, hi);
  };
  const auto [cl, ch] = bounds(TextAnchor::MiddleCenter);
  EXPECT_EQ(quads.size(), 3u);
  EXPECT_NEAR((cl.x + ch.x) * 0.5f, 200.0f, 4.0f);
  EXPECT_NEAR((cl.y + ch.y) * 0.5f, 50.0f, 4.0f);
  const auto [ll, lh] = bounds(TextAnchor::UpperLeft);
  EXPECT_LT(ll.x, 10.0f);
  // Upper means near y = 100. A quad may pass the edge slightly because it is larger than the ink
  // it carries.
  EXPECT_LE(lh.y, 100.0f + 6.0f);
  EXPECT_GT(lh.y, 80.0f);
  const auto [rl, rh] = bounds(TextAnchor::LowerRight);
  EXPECT_GT(rh.x, 390.0f);
  EXPECT_LT(rl.y, 20.0f);
}

TEST_F(TextAtlasTest, LongTextWrapsOrShrinksToFit) {
  std::vector<TextAtlas::Quad> quads;
  TextAtlas::LayoutOptions o;
  o.fontPixels = 40.0f;
  o.box = {200.0f, 200.0f};
  o.wrap = true;
  atlas.Layout("one two three four", o, quads);
  float widest = 0.0f;
  for (const auto& q : quads)
    widest = std::max(widest, q.max.x);
  // Glyph quads carry the distance field's margin beyond the ink.
  const float margin = TextAtlas::SDF_PADDING / TextAtlas::BASE_PIXELS * 40.0f + 1.0f;
  EXPECT_LE(widest, 200.0f + margin);

  quads.clear();
  o.wrap = false;
  o.box = {150.0f, 60.0f};
  const float used = atlas.Layout("UNLOCK NOW", o, quads);
  // A returned size below the 40 asked for shows that the text was shrunk. The margin worked out
  // for 40 pixels is then more than the smaller quads need.
  EXPECT_LT(used, 40.0f);
  float right = 0.0f;
  for (const auto& q : quads)
    right = std::max(right, q.max.x);
  EXPECT_LE(right, 150.0f + margin);

  // Explicit line breaks stack lines downwards.
  quads.clear();
  // A zero box sets no limit: the text keeps its full 40 pixels, which the line distance below
  // relies on.
  o.box = {0.0f, 0.0f};
  atlas.Layout("A\nA", o, quads);
  ASSERT_EQ(quads.size(), 2u);
  // Both lines hold the same glyph, so its own offset cancels out and one line height is left. The
  // first line has the larger y.
  EXPECT_NEAR(quads[0].min.y - quads[1].min.y, atlas.LineHeight() * 40.0f, 0.5f);
}

// A named pipe in a face's place would block a plain open for good: it is refused at once and
// named, as is a missing face; an empty file is no font either.
TEST(TextAtlas, FontThatIsNoRegularFileIsRefusedPromptly) {
  const std::string regular = TextAtlas::FindFont("DejaVuSans.ttf", "");
  ASSERT_FALSE(regular.empty());
  const std::string dir = TestSupport::ScratchDir("text_atlas_font");
  TestSupport::MakeFifo(dir + "/pipe.ttf");
  std::ofstream(dir + "/empty.ttf").flush();
  const struct {
    std::string regular, bold, error;
  } cases[] = {
      {dir + "/pipe.ttf", regular,
       "cannot read the font: " + dir + "/pipe.ttf: a named pipe, not a regular file"},
      {regular, dir + "/pipe.ttf",
       "cannot read the font: " + dir + "/pipe.ttf: a named pipe, not a regular file"},
      {dir + "/none.ttf", regular, "cannot read the font '" + dir + "/none.ttf'"},
      {dir + "/empty.ttf", regular, "cannot read the font '" + dir + "/empty.ttf'"},
  };
  // The pipe is tried in each position, because checking only the regular face would still let a
  // bold one block.
  for (const auto& c : cases) {
    const auto [built, error] = TestSupport::ReturnsOrExits("TextAtlas::Build", [&] {
      // Made inside the call, so no case starts from what an earlier failed build left behind.
      TextAtlas atlas;
      std::string e;
      const bool ok = atlas.Build(c.regular, c.bold, e);
      return std::pair{ok, e};
    });
    EXPECT_FALSE(built) << c.regular << " " << c.bold;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
