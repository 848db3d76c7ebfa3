#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::RectTransform;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

void ExpectNear(glm::vec3 actual, glm::vec2 expected, float eps = 1e-3f) {
  ExpectNear(glm::vec2(actual.x, actual.y), expected, eps);
}

RectTransform& MakeCanvas(Engine::World& w) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>("Canvas");
  rect.GetGameObject().AddComponent<Engine::Canvas>();
  return rect;
}

// A full-screen panel inset 50 left and right, 100 top and bottom, pivot at its top left, with a
// 200 x 100 button 10 right and 20 above its centre.
struct Screen {
  RectTransform& canvas;
  RectTransform& panel;
  RectTransform& button;
};

Screen MakeScreen(Engine::World& w) {
  RectTransform& canvas = MakeCanvas(w);
  RectTransform& panel = w.CreateGameObjectWith<RectTransform>("Panel", &canvas);
  panel.SetAnchors({0, 0}, {1, 1});
  panel.SetPivot({0, 1});
  panel.SetSizeDelta({-100, -200});
  panel.SetAnchoredPosition({50, -100});
  RectTransform& button = w.CreateGameObjectWith<RectTransform>("Button", &panel);
  button.SetSizeDelta({200, 100});
  button.SetAnchoredPosition({10, 20});
  return {canvas, panel, button};
}

}  // namespace

TEST(RectTransform, StretchAnchorsWithSizeDeltaAndPivot) {
  TestSupport::HeadlessWorld w;
  const Screen s = MakeScreen(*w);
  ExpectNear(s.panel.Size(), {980, 1720});
  const Engine::UiRect r = s.panel.Rect();
  ExpectNear(r.Min(), {0, -1720});
  ExpectNear(r.Max(), {980, 0});
  // The pivot (top left) sits 50 right of and 100 below the canvas's top-left corner.
  ExpectNear(s.panel.LocalPosition(), {-490, 860});
  ExpectNear(s.panel.OffsetMin(), {50, 100});
  ExpectNear(s.panel.OffsetMax(), {-50, -100});
  ExpectNear(s.button.Size(), {200, 100});
}

TEST(RectTransform, NestedRectanglesInScreenPixels) {
  struct Case {
    glm::vec2 screen;
    float scale;
  };
  for (const Case c : {Case{{1080, 1920}, 1.0f}, Case{{540, 960}, 0.5f}}) {
    TestSupport::HeadlessWorld w;
    w->Input().SetScreenSize(c.screen);
    const Screen s = MakeScreen(*w);
    auto* canvas = s.canvas.GetGameObject().GetComponent<Engine::Canvas>();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
    ExpectNear(canvas->Size(), {1080, 1920});
    const auto panel = s.panel.WorldCorners();
    ExpectNear(panel[0], glm::vec2(50, 100) * c.scale);
    ExpectNear(panel[2], glm::vec2(1030, 1820) * c.scale);
    // Read through the plain Transform: the local positions are kept current.
    ExpectNear(s.button.Position(), glm::vec2(550, 980) * c.scale);

    // Turned a quarter left and doubled, the bottom-left corner swings to the lower right.
    s.button.SetLocalRotationZ(90.0f);
    s.button.SetLocalScale({2, 2, 1});
    const auto button = s.button.WorldCorners();
    ExpectNear(button[0], glm::vec2(650, 780) * c.scale);
    ExpectNear(s.button.LocalToScreen({0, 0}), glm::vec2(550, 980) * c.scale);
  }
}

TEST(RectTransform, ChildrenFollowWhenTheParentIsResized) {
  TestSupport::HeadlessWorld w;
  const Screen s = MakeScreen(*w);
  // A taller screen makes the canvas 1080 x 2340; the stretched panel grows with it.
  w->Input().SetScreenSize({1080, 2340});
  w.RunFrames(1);
  ExpectNear(s.panel.Size(), {980, 2140});
  ExpectNear(s.panel.Position(), {50, 2240});
  ExpectNear(s.button.Position(), {550, 1190});
  ExpectNear(s.button.AnchoredPosition(), {10, 20});

  // A new pivot keeps the anchored position, so the panel's centre goes to (50, -100) from the
  // canvas centre; resizing and re-anchoring through the RectTransform move children at once.
  s.panel.SetPivot({0.5f, 0.5f});
  ExpectNear(s.button.Position(), {600, 1090});
  s.button.SetAnchors({0, 0}, {0, 0});
  ExpectNear(s.button.Position(), {100 + 10, 0 + 20});
  s.panel.SetSizeDelta({-100, -1200});
  ExpectNear(s.panel.Size(), {980, 1140});
  ExpectNear(s.button.Position(), {100 + 10, 500 + 20});
}

TEST(RectTransform, MovesThroughTheTransformAndReparenting) {
  TestSupport::HeadlessWorld w;
  const Screen s = MakeScreen(*w);
  RectTransform& other = w->CreateGameObjectWith<RectTransform>("Other", &s.canvas);
  other.SetSizeDelta({400, 400});
  other.SetAnchoredPosition({-200, -300});

  // A world move is read back as an anchored position.
  s.button.SetPosition({600, 1000, 0});
  ExpectNear(s.button.AnchoredPosition(), {60, 40});

  // Keeping the world pose keeps the screen place; otherwise the anchored position is kept.
  s.button.SetParent(&other, true);
  ExpectNear(s.button.Position(), {600, 1000});
  ExpectNear(s.button.AnchoredPosition(), {600 - 340, 1000 - 660});
  s.button.SetParent(&s.panel, false);
  ExpectNear(s.button.AnchoredPosition(), {600 - 340, 1000 - 660});
  ExpectNear(s.button.Position(), {540 + 260, 960 + 340});

  // Reparenting through the base Transform keeps the world pose too.
  Engine::Transform& plain = s.button;
  plain.SetParent(&other, true);
  ExpectNear(s.button.Position(), {800, 1300});
  ExpectNear(s.button.AnchoredPosition(), {800 - 340, 1300 - 660});
}

TEST(RectTransform, EdgeInsetAndSizeHelpers) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = MakeCanvas(*w);
  RectTransform& bar = w->CreateGameObjectWith<RectTransform>("Bar", &canvas);
  bar.SetInsetAndSizeFromParentEdge(Engine::RectEdge::Top, 100, 150);
  ExpectNear(bar.AnchorMin(), {0.5f, 1});
  ExpectNear(bar.WorldCorners()[1], {490, 1820});
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, 1000);
  ExpectNear(bar.Size(), {1000, 150});
  bar.SetSize({1080, 200});
  ExpectNear(bar.SizeDelta(), {0, 200});
}
