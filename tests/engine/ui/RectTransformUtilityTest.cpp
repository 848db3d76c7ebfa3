#include "engine/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::RectTransform;
using Engine::RectTransformUtility;

RectTransform& MakeRect(Engine::World& w, const char* name, Engine::Transform& parent,
                        glm::vec2 anchored, glm::vec2 size) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>(name, &parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchored);
  return rect;
}

}  // namespace

TEST(RectTransformUtility, PointBetweenRectanglesUnderDifferentParents) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  // The start: a card at screen (290, 1420) inside a panel at (240, 1460).
  RectTransform& panel = MakeRect(*w, "Panel", canvas, {-300, 500}, {200, 200});
  RectTransform& start = MakeRect(*w, "Start", panel, {50, -40}, {100, 100});
  // The effect layer: inside a doubled group at (740, 660), its pivot (bottom left) at
  // (780, 680) on screen; the spare rectangle's anchor in it is the layer's centre (150, 150).
  RectTransform& group = MakeRect(*w, "Group", canvas, {200, -300}, {400, 400});
  group.SetLocalScale({2, 2, 1});
  RectTransform& effect = MakeRect(*w, "Effect", group, {0, 0}, {300, 300});
  effect.SetPivot({0, 0});
  effect.SetAnchoredPosition({20, 10});
  // (290 - 780) / 2 - 150 and (1420 - 680) / 2 - 150.
  const glm::vec2 expected{-395, 220};

  glm::vec2 converted{0.0f};
  ASSERT_TRUE(RectTransformUtility::ConvertAnchoredPosition(start, {0, 0}, effect, converted));
  EXPECT_NEAR(converted.x, expected.x, 1e-3f);
  EXPECT_NEAR(converted.y, expected.y, 1e-3f);

  // The same by moving a spare rectangle: under the start at (0, 0), then under the effect
  // keeping its place on the screen (through RectTransform and through the plain Transform).
  RectTransform& temp = MakeRect(*w, "Temp", canvas, {0, 0}, {10, 10});
  temp.SetParent(&start, false);
  temp.SetAnchoredPosition({0, 0});
  glm::vec2 under{0.0f};
  ASSERT_TRUE(RectTransformUtility::AnchoredPositionUnder(temp, effect, under));
  EXPECT_NEAR(under.x, expected.x, 1e-3f);
  temp.SetParent(&effect, true);
  EXPECT_NEAR(temp.AnchoredPosition().x, expected.x, 1e-3f);
  EXPECT_NEAR(temp.AnchoredPosition().y, expected.y, 1e-3f);
  temp.SetParent(&start, false);
  temp.SetAnchoredPosition({0, 0});
  static_cast<Engine::Transform&>(temp).SetParent(&effect, true);
  EXPECT_NEAR(temp.AnchoredPosition().y, expected.y, 1e-3f);

  // Screen points into a turned rectangle's own space, and back.
  group.SetLocalRotationZ(90.0f);
  glm::vec2 local{0.0f};
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(group, {740 - 20, 660 + 10}, local));
  EXPECT_NEAR(local.x, 5, 1e-3f);
  EXPECT_NEAR(local.y, 10, 1e-3f);
  EXPECT_NEAR(group.LocalToScreen(local).x, 720, 1e-3f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(group, {740 - 390, 660}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(group, {740 - 410, 660}));
  // Scaled to nothing (a button growing in from 0): no point maps into it.
  group.SetLocalScale({0, 0, 1});
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(group, {740, 660}, local));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(group, {740, 660}));
}
