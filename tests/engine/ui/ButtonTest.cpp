#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::Button;
using Engine::RectTransform;

RectTransform& MakeCanvas(Engine::World& w) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>("Canvas");
  rect.GetGameObject().AddComponent<Engine::Canvas>();
  return rect;
}

// A 200 x 100 button centred at `anchored` from the canvas centre (screen (540, 960)).
Button& MakeButton(Engine::World& w, Engine::Transform& parent, glm::vec2 anchored, int& clicks) {
  RectTransform& rect = w.CreateGameObjectWith<RectTransform>("Button", &parent);
  rect.SetSizeDelta({200, 100});
  rect.SetAnchoredPosition(anchored);
  rect.GetGameObject().AddComponent<Engine::Image>();
  Button& button = rect.GetGameObject().AddComponent<Button>();
  button.onClick.AddListener([&clicks] { ++clicks; });
  return button;
}

}  // namespace

TEST(Button, ClickNeedsPressAndReleaseOverIt) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = MakeCanvas(*w);
  int clicks = 0;
  Button& button = MakeButton(*w, canvas, {0, 0}, clicks);
  w.RunFrames(1);

  w.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // Held for a while, moved within the button: still one click on release, not before.
  w->Input().Press({450, 920});
  w.RunFrames(3);
  EXPECT_TRUE(button.IsPressed());
  w->Input().Move({620, 1000});
  w.RunFrames(2);
  EXPECT_EQ(clicks, 1);
  w->Input().Release({620, 1000});
  w.RunFrames(1);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button.IsPressed());

  // Released elsewhere, or pressed elsewhere and released on it: nothing.
  w->Input().Press({540, 960});
  w.RunFrames(1);
  w->Input().Release({540, 500});
  w.RunFrames(1);
  w->Input().Press({540, 500});
  w.RunFrames(1);
  w->Input().Release({540, 960});
  w.RunFrames(1);
  w.Tap({700, 960});
  EXPECT_EQ(clicks, 2);

  // Not interactable (itself or through a group): nothing fires.
  button.SetInteractable(false);
  w.Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  button.SetInteractable(true);
  auto& group = canvas.GetGameObject().AddComponent<Engine::CanvasGroup>();
  group.SetInteractable(false);
  w.Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  group.SetInteractable(true);
  // Made non-interactable while held: the release does not click.
  w->Input().Press({540, 960});
  w.RunFrames(1);
  button.SetInteractable(false);
  button.SetInteractable(true);
  w->Input().Release({540, 960});
  w.RunFrames(1);
  EXPECT_EQ(clicks, 2);
  w.Tap({540, 960});
  EXPECT_EQ(clicks, 3);

  // Hidden: not hit.
  button.GetGameObject().SetActive(false);
  w.Tap({540, 960});
  EXPECT_EQ(clicks, 3);
}

TEST(Button, ListenersMayRebindDuringAClick) {
  TestSupport::HeadlessWorld w;
  RectTransform& canvas = MakeCanvas(*w);
  int clicks = 0;
  Button& button = MakeButton(*w, canvas, {0, 0}, clicks);
  int later = 0;
  int rebound = 0;
  // A screen that re-binds its buttons from inside a click: the removed listener stops, the
  // new one waits for the next click.
  button.onClick.AddListener([&button, &rebound] {
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener([&rebound] { ++rebound; });
  });
  button.onClick.AddListener([&later] { ++later; });
  w.RunFrames(1);

  w.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(rebound, 0);
  EXPECT_EQ(button.onClick.ListenerCount(), 1);
  w.Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(rebound, 1);
}
