#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::RectTransform;
using Engine::ScrollRect;

// A 600 x 800 view in the middle of the canvas (screen y 560 to 1360 at scale 1) over content
// 2000 high, its top at the view's top; a button sits in the content's top part.
struct View {
  ScrollRect& scroll;
  RectTransform& content;
  Engine::Button& button;
};

View MakeView(Engine::World& w, int& clicks) {
  RectTransform& canvas = w.CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  RectTransform& view = w.CreateGameObjectWith<RectTransform>("View", &canvas);
  view.SetSizeDelta({600, 800});
  view.GetGameObject().AddComponent<Engine::Image>();
  ScrollRect& scroll = view.GetGameObject().AddComponent<ScrollRect>();
  RectTransform& content = w.CreateGameObjectWith<RectTransform>("Content", &view);
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 2000});
  content.SetAnchoredPosition({0, 0});
  scroll.SetContent(&content);
  RectTransform& card = w.CreateGameObjectWith<RectTransform>("Card", &content);
  card.SetAnchors({0.5f, 1}, {0.5f, 1});
  card.SetSizeDelta({300, 300});
  card.SetAnchoredPosition({0, -200});
  card.GetGameObject().AddComponent<Engine::Image>();
  auto& button = card.GetGameObject().AddComponent<Engine::Button>();
  button.onClick.AddListener([&clicks] { ++clicks; });
  return {scroll, content, button};
}

}  // namespace

TEST(ScrollRect, DragMovesTheContentWithinRange) {
  TestSupport::HeadlessWorld w;
  int clicks = 0;
  const View v = MakeView(*w, clicks);
  v.scroll.SetInertia(false);
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(v.scroll.VerticalNormalizedPosition(), 1.0f);

  // 600 up of the 1200 hidden: halfway. The drag starts on the card's button, which then does
  // not click.
  w.Drag({540, 1150}, {540, 1750}, 10);
  EXPECT_NEAR(v.scroll.VerticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(v.content.AnchoredPosition().y, 600, 1e-3f);
  EXPECT_EQ(clicks, 0);
  // Beyond either end the content stops at the end.
  w.Drag({540, 700}, {540, 1900}, 12);
  EXPECT_NEAR(v.scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);
  EXPECT_NEAR(v.content.AnchoredPosition().y, 1200, 1e-3f);
  w.Drag({540, 1300}, {540, 0}, 12);
  EXPECT_NEAR(v.scroll.VerticalNormalizedPosition(), 1.0f, 1e-4f);

  // A tap that moves less than the drag threshold still clicks.
  w->Input().Press({540, 1150});
  w.RunFrames(1);
  w->Input().Move({544, 1155});
  w.RunFrames(1);
  w->Input().Release({544, 1155});
  w.RunFrames(1);
  EXPECT_EQ(clicks, 1);

  v.scroll.SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(v.content.AnchoredPosition().y, 900, 1e-3f);
}

TEST(ScrollRect, DragOnAHalfSizeScreenAndGlide) {
  TestSupport::HeadlessWorld w;
  w->Input().SetScreenSize({540, 960});
  int clicks = 0;
  const View v = MakeView(*w, clicks);
  v.scroll.SetInertia(false);
  w.RunFrames(1);
  // 150 pixels are 300 reference units at scale 0.5.
  w.Drag({270, 500}, {270, 650}, 5);
  EXPECT_NEAR(v.content.AnchoredPosition().y, 300, 1e-3f);

  // A flick glides on after the release (already in the release frame), slows down and stops
  // at the end of the range.
  v.scroll.SetInertia(true);
  w.Drag({270, 400}, {270, 500}, 2);
  const float released = v.content.AnchoredPosition().y;
  EXPECT_GT(released, 500);
  EXPECT_GT(v.scroll.VerticalVelocity(), 0.0f);
  w.RunFor(0.5);
  EXPECT_GT(v.content.AnchoredPosition().y, released);
  w.RunFor(10.0);
  EXPECT_FLOAT_EQ(v.scroll.VerticalVelocity(), 0.0f);
  EXPECT_NEAR(v.scroll.VerticalNormalizedPosition(), 0.0f, 1e-4f);
}
