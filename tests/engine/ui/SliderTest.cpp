/*
 * Checks that a slider sizes its fill rectangle from its value, clamps what it is given and tells
 * its listeners the clamped value, with no frame run in between.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using Engine::RectTransform;

TEST(Slider, FillFollowsTheValue) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  RectTransform& bar = w->CreateGameObjectWith<RectTransform>("Progress", &canvas);
  bar.SetSizeDelta({400, 40});
  RectTransform& fill = w->CreateGameObjectWith<RectTransform>("Fill", &bar);
  fill.SetAnchors({0, 0}, {1, 1});
  fill.SetSizeDelta({0, 0});
  auto& slider = bar.GetGameObject().AddComponent<Engine::Slider>();
  slider.SetFillRect(&fill);
  // Outside the slider's range, so it cannot be mistaken for a reported value.
  float heard = -1.0f;
  slider.onValueChanged.AddListener([&heard](float v) { heard = v; });

  // The fill spanned all 400 until it was handed over; the starting value of 0 is applied at once.
  EXPECT_NEAR(fill.Size().x, 0, 1e-3f);
  slider.SetValue(0.3333f);
  EXPECT_FLOAT_EQ(heard, 0.3333f);
  EXPECT_NEAR(fill.Size().x, 400 * 0.3333f, 1e-3f);
  // The left edge stays at 540 - 200 = 340, so the fill grows rightwards.
  EXPECT_NEAR(fill.WorldCorners()[0].x, 340, 1e-3f);
  // Out-of-range values are clamped; a new range re-clamps without notifying.
  slider.SetValue(1.7f);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  EXPECT_NEAR(fill.Size().x, 400, 1e-3f);
  slider.SetRange(0, 100);
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  // The value stays 1, now one hundredth of the range.
  EXPECT_NEAR(slider.NormalizedValue(), 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(heard, 1.0f);
}
