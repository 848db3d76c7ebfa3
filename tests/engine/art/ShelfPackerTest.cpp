/*
 * Fills one small sheet until a request is refused, checking each accepted place against the
 * sheet's edges and all earlier places.
 */
#include "engine/art/ShelfPacker.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine::ShelfPacker;

TEST(ShelfPacker, PlacesDoNotOverlapAndFullSheetsRefuse) {
  ShelfPacker packer(64, 32, 1);
  std::vector<std::pair<glm::ivec2, glm::ivec2>> placed;
  for (int i = 0; i < 40; ++i) {
    // Widths run from 5 to 11 and heights from 8 to 12. The first 35 sizes alone cover 2800 units
    // against the sheet's 2048, so a refusal must come before the loop runs out.
    const glm::ivec2 size{5 + i % 7, 12 - i % 5};
    const auto at = packer.Insert(size.x, size.y);
    if (!at) break;
    EXPECT_GE(at->x, 0);
    EXPECT_GE(at->y, 0);
    EXPECT_LE(at->x + size.x, 64);
    EXPECT_LE(at->y + size.y, 32);
    for (const auto& [p, s] : placed) {
      const bool apart = at->x >= p.x + s.x || p.x >= at->x + size.x || at->y >= p.y + s.y ||
                         p.y >= at->y + size.y;
      EXPECT_TRUE(apart) << "overlap at " << at->x << "," << at->y;
    }
    placed.emplace_back(*at, size);
  }
  EXPECT_GT(placed.size(), 5u);
  EXPECT_LT(placed.size(), 40u) << "a 64 x 32 sheet cannot hold forty glyphs of this size";
  // One unit wider than the sheet, then no width at all.
  EXPECT_FALSE(packer.Insert(65, 1));
  EXPECT_FALSE(packer.Insert(0, 4));
}

}  // namespace
