/*
 * Checks how a canvas turns the screen size held by Input into a scale factor, a size in reference
 * units and a root rectangle placed in screen pixels. The first test reads the result straight
 * after the component is added; the second changes mode and screen on one live canvas, running a
 * frame after each screen change so that it is picked up.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using Engine::Canvas;
using Engine::RectTransform;

TEST(Canvas, ExpandGivesTheUiManagersCanvasSize) {
  struct Case {
    glm::vec2 screen;
    glm::vec2 size;
  };
  // 9:16 stays 1080 x 1920; narrower screens are 1080 wide, wider ones 1920 high.
  const Case cases[] = {{{1080, 1920}, {1080, 1920}},
                        {{540, 960}, {1080, 1920}},
                        {{1080, 2340}, {1080, 2340}},
                        {{1536, 2048}, {1440, 1920}},
                        {{720, 1280}, {1080, 1920}}};
  for (const Case& c : cases) {
    TestSupport::HeadlessWorld w;
    // Has to come before the canvas is added: no frame runs in this test, so a later change would
    // not be read. For 1536 x 2048 the smaller ratio, 2048 / 1920 = 1.0667, wins and gives 1536 /
    // 1.0667 = 1440 wide.
    w->Input().SetScreenSize(c.screen);
    RectTransform& rect = w->CreateGameObjectWith<RectTransform>("Canvas");
    const Canvas& canvas = rect.GetGameObject().AddComponent<Canvas>();
    EXPECT_NEAR(canvas.Size().x, c.size.x, 1e-2f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas.Size().y, c.size.y, 1e-2f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(rect.Size().x, c.size.x, 1e-2f);
    // Size is in canvas units but position is in screen pixels, hence half the screen and not half
    // the canvas.
    EXPECT_NEAR(rect.Position().x, c.screen.x / 2, 1e-3f);
    EXPECT_NEAR(rect.Position().y, c.screen.y / 2, 1e-3f);
  }
}

TEST(Canvas, ScaleModesAndScreenChanges) {
  TestSupport::HeadlessWorld w;
  w->Input().SetScreenSize({1536, 2048});
  RectTransform& rect = w->CreateGameObjectWith<RectTransform>("Canvas");
  Canvas& canvas = rect.GetGameObject().AddComponent<Canvas>();
  // Halfway between fitting the width (x 1.4222) and the height (x 1.0667): their geometric mean.
  canvas.SetScreenMatchMode(Engine::ScreenMatchMode::MatchWidthOrHeight, 0.5f);
  EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt((1536.0f / 1080) * (2048.0f / 1920)), 1e-5f);
  canvas.SetScaleFactor(2.0f);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2.0f);
  EXPECT_NEAR(canvas.Size().x, 768, 1e-3f);
  // Canvas points count from the screen centre (768, 1024), so 100 pixels right at scale 2 is 50
  // units.
  EXPECT_NEAR(canvas.ScreenToCanvas({768 + 100, 1024 - 40}).x, 50, 1e-3f);
  EXPECT_NEAR(canvas.ScreenToCanvas({768 + 100, 1024 - 40}).y, -20, 1e-3f);
  EXPECT_NEAR(canvas.CanvasToScreen({50, -20}).x, 868, 1e-3f);

  // The screen is read every frame; a minimised window (no area) keeps the last layout.
  canvas.SetScreenMatchMode(Engine::ScreenMatchMode::Expand);
  w->Input().SetScreenSize({1080, 1920});
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
  w->Input().SetScreenSize({0, 0});
  w.RunFrames(1);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1.0f);
  EXPECT_NEAR(rect.Position().x, 540, 1e-3f);

  // The canvas made the World's dispatcher.
  EXPECT_NE(Engine::EventSystem::Current(), nullptr);
}
