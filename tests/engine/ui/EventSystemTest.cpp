#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::Button;
using Engine::RectTransform;

RectTransform& MakeCanvas(Engine::World& w, int sortOrder = 0) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>("Canvas");
  rect.GetGameObject().AddComponent<Engine::Canvas>().SetSortOrder(sortOrder);
  return rect;
}

RectTransform& MakeRect(Engine::World& w, const char* name, Engine::Transform& parent,
                        glm::vec2 anchored, glm::vec2 size) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>(name, &parent);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(anchored);
  return rect;
}

// Counts its clicks in `log` under its name.
Button& MakeButton(Engine::World& w, const char* name, Engine::Transform& parent,
                   glm::vec2 anchored, std::string& log) {
  RectTransform& rect = MakeRect(w, name, parent, anchored, {200, 100});
  rect.GetGameObject().AddComponent<Engine::Image>();
  Button& button = rect.GetGameObject().AddComponent<Button>();
  button.onClick.AddListener([&log, name] { log += name; });
  return button;
}

}  // namespace

TEST(EventSystem, TopmostTargetTakesThePress) {
  TestSupport::HeadlessWorld w;
  std::string log;
  // Created first but sorted above the main canvas.
  RectTransform& popup = MakeCanvas(*w, 10);
  RectTransform& canvas = MakeCanvas(*w);
  MakeButton(*w, "A", canvas, {0, 0}, log);
  Button& b = MakeButton(*w, "B", canvas, {100, 0}, log);
  // A label on B is hit itself; the press reaches B through it.
  RectTransform& label = MakeRect(*w, "Label", b.GetTransform(), {0, 0}, {180, 80});
  label.GetGameObject().AddComponent<Engine::Text>().SetText("OK");
  w.RunFrames(1);

  // A and B overlap between x 540 and 640: the later sibling is on top.
  w.Tap({600, 960});
  w.Tap({460, 960});
  EXPECT_EQ(log, "BA");
  EXPECT_EQ(Engine::EventSystem::Raycast({600, 960})->Name(), "Label");

  // A transparent full-screen image swallows the presses beneath it.
  RectTransform& cover = MakeRect(*w, "Cover", canvas, {0, 0}, {0, 0});
  cover.SetAnchors({0, 0}, {1, 1});
  auto& coverImage = cover.GetGameObject().AddComponent<Engine::Image>();
  coverImage.SetColor({0, 0, 0, 0});
  w.Tap({600, 960});
  EXPECT_EQ(log, "BA");
  // Not a raycast target, or under a group that lets taps through: they pass.
  coverImage.SetRaycastTarget(false);
  w.Tap({600, 960});
  coverImage.SetRaycastTarget(true);
  cover.GetGameObject().AddComponent<Engine::CanvasGroup>().SetBlocksRaycasts(false);
  w.Tap({460, 960});
  EXPECT_EQ(log, "BABA");

  // A button on the canvas with the higher sort order wins over both.
  MakeButton(*w, "P", popup, {50, 0}, log);
  w.Tap({600, 960});
  EXPECT_EQ(log, "BABAP");
  popup.GetGameObject().SetActive(false);
  w.Tap({600, 960});
  EXPECT_EQ(log, "BABAPB");
}

TEST(EventSystem, MasksHideWhatIsOutsideThem) {
  TestSupport::HeadlessWorld w;
  std::string log;
  RectTransform& canvas = MakeCanvas(*w);
  RectTransform& viewport = MakeRect(*w, "Viewport", canvas, {0, 0}, {400, 200});
  viewport.GetGameObject().AddComponent<Engine::RectMask>();
  // Half inside the viewport (top edge at screen y 1060), half above it.
  MakeButton(*w, "C", viewport, {0, 100}, log);
  w.RunFrames(1);
  w.Tap({540, 1100});
  EXPECT_EQ(log, "");
  w.Tap({540, 1020});
  EXPECT_EQ(log, "C");
  EXPECT_EQ(Engine::EventSystem::Raycast({540, 1100}), nullptr);
}
