/*
 * Checks the flat list of draw items that is built from the canvases in the world: what gets in,
 * in which order, and with what colour, clip rectangle, corners and texture area. Build replaces
 * the contents of the vector it is given, so a test can change the scene and build again into the
 * same one. Indices into the list follow paint order, so adding or moving a graphic in these
 * scenes shifts the items that later expectations read.
 */
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::Image;
using Engine::RectTransform;
using Engine::UiDrawItem;
using Engine::UiDrawList;

RectTransform& MakeRect(Engine::World& w, const char* name, Engine::Transform& parent,
                        glm::vec2 anchored, glm::vec2 size) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>(name, &parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchored);
  return rect;
}

Image& MakeImage(Engine::World& w, const char* name, Engine::Transform& parent, glm::vec2 anchored,
                 glm::vec2 size) {
  return MakeRect(w, name, parent, anchored, size).GetGameObject().AddComponent<Image>();
}

// Each name is followed by a space, the last one too, so expected strings end in a space.
std::string Names(const std::vector<UiDrawItem>& items) {
  std::string names;
  for (const UiDrawItem& item : items)
    names += item.graphic->Name() + " ";
  return names;
}

}  // namespace

TEST(UiDrawList, PaintOrderAlphaAndClipping) {
  TestSupport::HeadlessWorld w;
  // Created first, drawn last: its sort order is higher.
  RectTransform& overlay = w->CreateGameObjectWith<RectTransform>("Overlay");
  overlay.GetGameObject().AddComponent<Engine::Canvas>().SetSortOrder(1);
  MakeImage(*w, "Toast", overlay, {0, 0}, {100, 100});
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();

  Image& background = MakeImage(*w, "Background", canvas, {0, 0}, {0, 0});
  // Stretched to the canvas, the zero size delta means full size; with the default anchors the
  // image would have no area.
  background.Rect()->SetAnchors({0, 0}, {1, 1});
  RectTransform& screen = MakeRect(*w, "Home", canvas, {0, 0}, {1080, 1920});
  // The group has no graphic and so no item of its own; its alpha multiplies that of the graphics
  // below it.
  screen.GetGameObject().AddComponent<Engine::CanvasGroup>().SetAlpha(0.5f);
  Image& play = MakeImage(*w, "Play", screen, {0, -600}, {500, 160});
  play.SetColor({1, 0.5f, 0, 0.8f});
  RectTransform& caption = MakeRect(*w, "Caption", play.GetTransform(), {0, 0}, {480, 120});
  auto& text = caption.GetGameObject().AddComponent<Engine::Text>();
  text.SetText("TAP TO PLAY");
  MakeImage(*w, "Hidden", screen, {0, 0}, {10, 10}).GetGameObject().SetActive(false);
  MakeImage(*w, "Disabled", screen, {0, 0}, {10, 10}).SetEnabled(false);
  Image& blocker = MakeImage(*w, "Blocker", screen, {0, 0}, {1080, 1920});
  // Leaves the image out of the draw list, yet it can still be hit by a press.
  blocker.SetAlpha(0.0f);

  // A 400 x 200 viewport: one row inside, one straddling its top edge, one far below.
  RectTransform& viewport = MakeRect(*w, "Viewport", canvas, {0, 400}, {400, 200});
  viewport.GetGameObject().AddComponent<Engine::RectMask>();
  MakeImage(*w, "RowIn", viewport, {0, 0}, {300, 50});
  MakeImage(*w, "RowEdge", viewport, {0, 100}, {300, 50});
  MakeImage(*w, "RowOut", viewport, {0, -500}, {300, 50});
  w.RunFrames(1);

  std::vector<UiDrawItem> items;
  UiDrawList::Build(items);
  // Lower sort order first, then parents before their children and siblings in order. RowOut spans
  // y 835 to 885, wholly below the viewport's bottom edge at 1260, so it is dropped.
  EXPECT_EQ(Names(items), "Background Play Caption RowIn RowEdge Toast ");

  const UiDrawItem* label = UiDrawList::FindText(items, "TAP TO PLAY");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->kind, Engine::UiDrawKind::Text);
  EXPECT_FLOAT_EQ(label->fontSizePixels, 40.0f);
  // Only the group's 0.5 applies here: Play's own 0.8 does not pass down to its child, while Play
  // itself gets 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(label->color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.4f);
  EXPECT_FLOAT_EQ(items[1].color.g, 0.5f);
  EXPECT_NEAR(UiDrawList::Center(*label).x, 540, 1e-3f);
  EXPECT_NEAR(UiDrawList::Center(*label).y, 360, 1e-3f);
  EXPECT_EQ(items[5].canvasSortOrder, 1);

  EXPECT_FALSE(items[1].clipped);
  // RowIn lies fully inside and still carries the clip rectangle. It holds left, bottom, right and
  // top: the viewport is centred at (540, 1360), giving 340 to 740 and 1260 to 1460.
  for (const std::size_t i : {std::size_t{3}, std::size_t{4}}) {
    ASSERT_TRUE(items[i].clipped);
    EXPECT_NEAR(items[i].clipRect.x, 340, 1e-3f);
    EXPECT_NEAR(items[i].clipRect.y, 1260, 1e-3f);
    EXPECT_NEAR(items[i].clipRect.z, 740, 1e-3f);
    EXPECT_NEAR(items[i].clipRect.w, 1460, 1e-3f);
  }
  // The corners are those of the rectangle, before clipping.
  EXPECT_NEAR(items[4].corners[1].y, 1360 + 100 + 25, 1e-3f);

  // A held button is drawn at 0.95 about its centre; its layout does not move. (The invisible
  // blocker above it would take the press.)
  blocker.GetGameObject().SetActive(false);
  auto& button = play.GetGameObject().AddComponent<Engine::Button>();
  // Lands on the caption, which lies over Play, and reaches the button through it. The press takes
  // effect in the next frame, so one has to run before the state is read.
  w->Input().Press({540, 360});
  w.RunFrames(1);
  ASSERT_TRUE(button.IsPressed());
  UiDrawList::Build(items);
  EXPECT_NEAR(items[1].corners[0].x, 540 - 250 * 0.95f, 1e-3f);
  // Looked up again because the rebuild replaced the items that the earlier pointer referred to.
  // The caption shrinks with its button: 40 x 0.95 = 38.
  EXPECT_NEAR(UiDrawList::FindText(items, "TAP TO PLAY")->fontSizePixels, 38.0f, 1e-3f);
  // The layout corner is still 540 - 250 = 290, while the drawn one moved in to 302.5.
  EXPECT_NEAR(play.Rect()->WorldCorners()[0].x, 290, 1e-3f);
}

TEST(UiDrawList, ImageAreaFollowsAspectAndFill) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = w->CreateGameObjectWith<RectTransform>("Canvas");
  canvas.GetGameObject().AddComponent<Engine::Canvas>();
  auto sprite = std::make_shared<Engine::Sprite>();
  sprite->width = 200;
  sprite->height = 100;
  Image& icon = MakeImage(*w, "Icon", canvas, {0, 0}, {300, 300});
  icon.SetSprite(sprite);
  icon.SetPreserveAspect(true);
  Image& bar = MakeImage(*w, "Bar", canvas, {0, -400}, {600, 40});
  bar.SetType(Engine::ImageType::Filled);
  bar.SetFillAmount(0.25f);

  std::vector<UiDrawItem> items;
  UiDrawList::Build(items);
  // Stops the test here if an item is missing, since the indexing below relies on both.
  ASSERT_EQ(items.size(), 2u);
  // 2:1 inside a square: full width, half height, centred by the pivot.
  EXPECT_EQ(items[0].sprite, sprite.get());
  // The sprite is scaled by 1.5 to 300 x 150, so it reaches 75 above and below the centre.
  EXPECT_NEAR(items[0].corners[0].y, 960 - 75, 1e-3f);
  EXPECT_NEAR(items[0].corners[2].y, 960 + 75, 1e-3f);
  EXPECT_NEAR(items[0].corners[2].x, 540 + 150, 1e-3f);
  // A quarter of the bar from its left edge, with a quarter of the texture.
  EXPECT_NEAR(items[1].corners[0].x, 240, 1e-3f);
  EXPECT_NEAR(items[1].corners[2].x, 240 + 150, 1e-3f);
  // The right edge of the texture area is cut along with the bar, so the picture is cropped and
  // not squeezed.
  EXPECT_FLOAT_EQ(items[1].uv.z, 0.25f);
}
