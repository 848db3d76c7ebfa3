#include "engine/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using Engine::RectTransform;

TEST(GridLayoutGroup, FiveCellsInThreeColumns) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  // A 1080-wide panel whose top edge is the canvas's top edge.
  RectTransform& grid = w->CreateGameObjectWith<RectTransform>("Grid", &canvas);
  grid.SetAnchors({0, 1}, {1, 1});
  grid.SetPivot({0.5f, 1});
  grid.SetSizeDelta({0, 800});
  grid.SetAnchoredPosition({0, 0});
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(&w->CreateGameObjectWith<RectTransform>("Card", &grid));
  }
  auto& layout = grid.GetGameObject().AddComponent<Engine::GridLayoutGroup>();
  layout.SetPadding({30, 30, 20, 0});
  layout.SetColumnCount(3);
  layout.SetCellSize({330, 330});
  layout.SetSpacing({15, 15});

  // Column i mod 3, row i / 3, from the top left inside the padding.
  const glm::vec2 topLeft[] = {{30, 20}, {375, 20}, {720, 20}, {30, 365}, {375, 365}};
  for (int i = 0; i < 5; ++i) {
    const auto corners = cells[static_cast<std::size_t>(i)]->WorldCorners();
    EXPECT_NEAR(corners[1].x, topLeft[i].x, 1e-3f) << i;
    EXPECT_NEAR(corners[1].y, 1920 - topLeft[i].y, 1e-3f) << i;
    EXPECT_NEAR(cells[static_cast<std::size_t>(i)]->Size().x, 330, 1e-3f);
  }

  // Centred: the three columns (1020 wide with the gaps) sit in the middle of the inner width.
  layout.SetPadding({});
  layout.SetChildAlignment(Engine::TextAnchor::UpperCenter);
  EXPECT_NEAR(cells[0]->WorldCorners()[1].x, 30, 1e-3f);
  EXPECT_NEAR(cells[4]->WorldCorners()[1].x, 375, 1e-3f);

  // Hidden children leave their cell to the next ones, in sibling order.
  cells[1]->GetGameObject().SetActive(false);
  w.RunFrames(1);
  EXPECT_NEAR(cells[2]->WorldCorners()[1].x, 375, 1e-3f);
  EXPECT_NEAR(cells[4]->WorldCorners()[1].x, 30, 1e-3f);
  EXPECT_NEAR(cells[4]->WorldCorners()[1].y, 1920 - 345, 1e-3f);

  // A fitted grid is as tall as its rows: two rows of 330 with one gap of 15, plus the padding.
  layout.SetPadding({0, 0, 10, 10});
  grid.GetGameObject().AddComponent<Engine::ContentSizeFitter>().SetVerticalFit(
      Engine::FitMode::PreferredSize);
  EXPECT_NEAR(grid.Size().y, 10 + 330 + 15 + 330 + 10, 1e-3f);
}
