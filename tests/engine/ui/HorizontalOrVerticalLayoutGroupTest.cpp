/*
 * Checks how the horizontal and vertical groups divide a parent's length among its children from
 * their minimum, preferred and flexible sizes. Each test builds a canvas, a parent with a group
 * and some children, then calls LayoutNow, so the results can be read without running a frame.
 * That call is repeated after a batch of changes and before the next expectations. Corners are in
 * screen pixels and run from bottom left (0) through top left (1) to top right (2).
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/support/HeadlessWorld.h"

using Engine::RectTransform;

TEST(HorizontalOrVerticalLayoutGroup, TabsKeepTheirMinimumWidth) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  RectTransform& bar = w->CreateGameObjectWith<RectTransform>("Tabs", &canvas);
  bar.SetSizeDelta({1080, 150});
  auto& layout = bar.GetGameObject().AddComponent<Engine::HorizontalLayoutGroup>();
  std::vector<RectTransform*> tabs;
  for (int i = 0; i < 5; ++i) {
    RectTransform& tab = w->CreateGameObjectWith<RectTransform>("Tab", &bar);
    tab.GetGameObject().AddComponent<Engine::LayoutElement>().SetMinWidth(205);
    tabs.push_back(&tab);
  }
  layout.LayoutNow();
  // 1080 across five tabs of at least 205: each gets 216, filling the bar's height.
  for (int i = 0; i < 5; ++i) {
    const auto corners = tabs[static_cast<std::size_t>(i)]->WorldCorners();
    // The bar spans the whole 1080, so it starts at x 0 and the last tab runs from 864 to 1080.
    EXPECT_NEAR(corners[0].x, 216.0f * static_cast<float>(i), 1e-3f) << i;
    EXPECT_NEAR(corners[2].x - corners[0].x, 216, 1e-3f) << i;
    EXPECT_NEAR(corners[2].y - corners[0].y, 150, 1e-3f) << i;
  }
  // Too narrow for the minimums: the tabs keep 205 and run past the bar.
  bar.SetSizeDelta({900, 150});
  layout.LayoutNow();
  EXPECT_NEAR(tabs[4]->Size().x, 205, 1e-3f);
  // An equal share would be 180, below the minimum. The 900-wide bar starts at 540 - 450 = 90, so
  // the fifth tab starts at 910 and ends at 1115, past the bar's right edge at 990.
  EXPECT_NEAR(tabs[4]->WorldCorners()[0].x, 90 + 4 * 205, 1e-3f);

  // Without expanding, a label's preferred width and the alignment decide.
  layout.SetChildForceExpandWidth(false);
  layout.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
  // Inactive tabs take no space, which leaves the first one alone to be centred.
  for (int i = 1; i < 5; ++i)
    tabs[static_cast<std::size_t>(i)]->GetGameObject().SetActive(false);
  // Its minimum of 205 would otherwise outweigh the narrower label and hide the preferred width.
  tabs[0]->GetGameObject().GetComponent<Engine::LayoutElement>()->SetEnabled(false);
  auto& text = tabs[0]->GetGameObject().AddComponent<Engine::Text>();
  text.SetText("SHOTGUN");
  layout.LayoutNow();
  const float width = text.PreferredWidth();
  EXPECT_NEAR(tabs[0]->Size().x, width, 1e-3f);
  EXPECT_NEAR(tabs[0]->WorldCorners()[0].x, 540 - width / 2, 1e-3f);
}

TEST(HorizontalOrVerticalLayoutGroup, VerticalSharesFlexibleSpace) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  RectTransform& column = w->CreateGameObjectWith<RectTransform>("Column", &canvas);
  column.SetSizeDelta({400, 1000});
  auto& layout = column.GetGameObject().AddComponent<Engine::VerticalLayoutGroup>();
  // With expansion on, Top would take a share of the spare height as well, as the tabs above grow
  // from 205 to 216.
  layout.SetChildForceExpandHeight(false);
  layout.SetSpacing(20);
  // The order is left, right, top, bottom: 10 above the first child and 10 below the last.
  layout.SetPadding({0, 0, 10, 10});
  RectTransform& top = w->CreateGameObjectWith<RectTransform>("Top", &column);
  top.GetGameObject().AddComponent<Engine::LayoutElement>().SetPreferredHeight(200);
  RectTransform& rest = w->CreateGameObjectWith<RectTransform>("Rest", &column);
  rest.GetGameObject().AddComponent<Engine::LayoutElement>().SetFlexibleHeight(1);
  layout.LayoutNow();
  // 1000 - 20 padding - 20 gap - 200 leaves 760 for the flexible one.
  EXPECT_NEAR(top.Size().y, 200, 1e-3f);
  EXPECT_NEAR(rest.Size().y, 760, 1e-3f);
  // The column is centred at y 960, so its top is at 1460; padding, Top and the gap put this edge
  // at 1230.
  EXPECT_NEAR(rest.WorldCorners()[1].y, 960 + 500 - 10 - 200 - 20, 1e-3f);
  // Only the height expansion was turned off, so children still fill the column's width.
  EXPECT_NEAR(rest.Size().x, 400, 1e-3f);
}
