#include "engine/art/LabelPlacement.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Engine::LabelRules;
using Engine::PlaceLabels;
using Engine::ScreenLabel;

ScreenLabel At(float x, float y, float depth, float w = 100.0f, float h = 40.0f) {
  return {{x, y}, {x + w, y + h}, depth, 1.0f};
}

LabelRules Phone() {
  LabelRules rules;
  rules.screenHeight = 1920.0f;
  rules.topBand = 160.0f;
  return rules;
}

TEST(LabelPlacement, FarLabelsFadeAndLabelsInTheTopBandGo) {
  struct Case {
    const char* what;
    ScreenLabel label;
    float alphaAtMost;
    float alphaAtLeast;
  };
  const Case cases[] = {
      {"near, mid screen", At(400, 900, 3.0f), 1.0f, 1.0f},
      {"beyond the fade", At(400, 900, 12.5f), 0.0f, 0.0f},
      {"inside the fade", At(400, 900, 10.5f), 0.9f, 0.1f},
      {"top edge in the band", At(400, 1800, 3.0f), 0.0f, 0.0f},
      {"just under the band", At(400, 1700, 3.0f), 1.0f, 1.0f},
      {"entering the band", At(400, 1720, 3.0f, 100.0f, 60.0f), 0.9f, 0.1f},
  };
  std::vector<int> order;
  for (const Case& c : cases) {
    std::vector<ScreenLabel> labels{c.label};
    PlaceLabels(labels, Phone(), order);
    EXPECT_LE(labels[0].alpha, c.alphaAtMost) << c.what;
    EXPECT_GE(labels[0].alpha, c.alphaAtLeast) << c.what;
  }
}

TEST(LabelPlacement, TheNearerOfTwoOverlappingLabelsStays) {
  // Given far first, as the scene lists them: the order of the list must not matter.
  std::vector<ScreenLabel> labels{At(420, 1500, 8.0f), At(400, 1490, 4.0f), At(700, 1500, 8.5f)};
  std::vector<int> order;
  PlaceLabels(labels, Phone(), order);
  EXPECT_EQ(labels[0].alpha, 0.0f);
  EXPECT_GT(labels[1].alpha, 0.99f);
  EXPECT_GT(labels[2].alpha, 0.99f);  // clear of both
}

TEST(LabelPlacement, NeighboursAndHiddenLabelsTakeNoRoom) {
  std::vector<int> order;
  // Wall numbers side by side, touching within the slack: all stay.
  std::vector<ScreenLabel> row{At(100, 800, 4.0f), At(201, 800, 4.0f), At(302, 800, 4.0f)};
  PlaceLabels(row, Phone(), order);
  for (const ScreenLabel& l : row)
    EXPECT_GT(l.alpha, 0.99f);

  // A nearer label already faded out by the band does not hide the one below it.
  std::vector<ScreenLabel> stack{At(400, 1650, 2.0f, 100, 200), At(400, 1500, 6.0f, 100, 200)};
  PlaceLabels(stack, Phone(), order);
  EXPECT_EQ(stack[0].alpha, 0.0f);
  EXPECT_GT(stack[1].alpha, 0.99f);
}

}  // namespace
