/*
 * Drives three small motion components through simulated time: a pulsing scale, a glow that turns
 * with the physics steps, and a guiding hand over a darkened screen. Each test builds its own
 * headless world, runs it for a chosen stretch and compares scale, angle, position or alpha with
 * the value that stretch should give. The pulse and the guide are assembled between BeginBuild and
 * EndBuild, so their fields are filled in before the components start working.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AutoZoomUI.h"
#include "game/ui/RotatingHighlight.h"
#include "game/ui/UIGuideController.h"
#include "game/ui/UiKit.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(AutoZoomUI, PulsesOnlyWhenSizedAndRestartsSmall) {
  struct Case {
    glm::vec2 minSize;
    float duration;
    bool pulses;
  };
  // A pulse needs both a non-zero minimum size and a non-zero zoom-in time; the last two cases
  // remove one of them each.
  for (const Case c : {Case{{0.8f, 0.8f}, 0.5f, true}, Case{{0.0f, 0.0f}, 0.5f, false},
                       Case{{0.8f, 0.8f}, 0.0f, false}}) {
    TestSupport::HeadlessWorld w;
    w->BeginBuild();
    auto& rect = w->CreateGameObjectWith<Engine::RectTransform>("Pulse");
    auto& zoom = rect.GetGameObject().AddComponent<CoreUI::AutoZoomUI>();
    zoom.minSize = c.minSize;
    zoom.maxSize = {1.2f, 1.2f};
    zoom.zoominDuration = c.duration;
    zoom.zoomoutDuration = 0.5f;
    w->EndBuild();
    if (!c.pulses) {
      EXPECT_EQ(rect.LocalScale(), glm::vec3(1.0f, 1.0f, 0.0f));
      continue;
    }
    EXPECT_FLOAT_EQ(rect.LocalScale().x, 0.8f);
    w.RunFor(0.5);
    EXPECT_NEAR(rect.LocalScale().x, 1.2f, 1e-4f);
    // Half of the 0.5 s zoom-out has passed here, so the scale is on its way between the limits.
    // Switching off must freeze it there, and switching on must go back to 0.8 instead of
    // resuming.
    w.RunFor(0.25);
    rect.GetGameObject().SetActive(false);
    const float held = rect.LocalScale().x;
    w.RunFor(0.3);
    EXPECT_FLOAT_EQ(rect.LocalScale().x, held) << "stops where it is";
    rect.GetGameObject().SetActive(true);
    EXPECT_FLOAT_EQ(rect.LocalScale().x, 0.8f) << "restarts small";
  }
}

TEST(RotatingHighlight, TurnsPerPhysicsStepWhileOn) {
  TestSupport::HeadlessWorld w;
  auto& rect = w->CreateGameObjectWith<Engine::RectTransform>("Glow");
  auto& glow = rect.GetGameObject().AddComponent<CoreUI::RotatingHighlight>();
  glow.speed = 2.0f;
  w.RunFor(0.2);  // ten physics steps of 0.02 s
  // Ten steps of 2 degrees turn the glow by 20 in the negative direction, which reads as 340. The
  // tolerance of 2.5 allows for one physics step more or less.
  EXPECT_NEAR(rect.LocalEulerAngles().z, 340.0f, 2.5f);
  glow.isRotating = false;
  const float z = rect.LocalEulerAngles().z;
  w.RunFor(0.2);
  EXPECT_FLOAT_EQ(rect.LocalEulerAngles().z, z);
}

TEST(UIGuideController, CancelDuringTheFadeHidesTheHandAtOnce) {
  TestSupport::HeadlessWorld w;
  auto& canvas = w->CreateGameObjectWith<Engine::RectTransform>("Canvas");
  Engine::RectTransform& target =
      CoreUI::UiKit::Rect(*w, "Target", &canvas, {{1.0f, 0.0f}, {-100, 100}, {100, 100}});
  w->BeginBuild();
  Engine::RectTransform& guideRect = CoreUI::UiKit::Stretch(*w, "Guide", &canvas);
  Engine::Image& dark = CoreUI::UiKit::FullImage(*w, "Guide/Dark", &guideRect, {0, 0, 0, 0});
  Engine::Image& hand = CoreUI::UiKit::Image(*w, "Guide/Hand", &guideRect, {}, {1, 1, 1, 1});
  auto& guide = guideRect.GetGameObject().AddComponent<CoreUI::UIGuideController>();
  guide.darkImg = Engine::Ref<Engine::Image>(&dark);
  guide.handRect = Engine::Ref<Engine::RectTransform>(hand.Rect());
  w->EndBuild();

  guide.StartGuiding(target.GetGameObject(), {-50, 0}, {50, 0}, 30.0f, 0.4f);
  // The hand takes over the target's anchor, so the two offsets are measured from the same corner
  // as the target. The target also becomes the canvas's last child, which draws it above the dark
  // layer.
  EXPECT_EQ(hand.Rect()->AnchorMin(), glm::vec2(1.0f, 0.0f));
  EXPECT_EQ(canvas.Children().back(), &target);
  w.RunFor(0.3);
  EXPECT_TRUE(hand.GetGameObject().ActiveSelf());
  EXPECT_NEAR(dark.Color().a, 0.75f, 1e-4f);
  // The fade ended at 0.25 s; the first leg reaches the far end 0.4 s after that.
  w.RunFor(0.33);
  EXPECT_NEAR(hand.Rect()->AnchoredPosition().x, 50.0f, 2.0f);

  guide.StartGuiding(target.GetGameObject(), {-50, 0}, {50, 0}, 30.0f, 0.4f);
  // At 0.1 s the 0.25 s fade is still running, which is the moment the cancel has to cope with.
  w.RunFor(0.1);
  guide.cancelEvent.Invoke();
  EXPECT_FALSE(hand.GetGameObject().ActiveSelf());
  // The hand goes at once, but the guide object stays until its own fade-out is done: still there
  // after 0.2 s, gone by 0.3 s.
  w.RunFor(0.2);
  EXPECT_TRUE(guideRect.GetGameObject().ActiveSelf());
  w.RunFor(0.1);
  EXPECT_FALSE(guideRect.GetGameObject().ActiveSelf());
}

}  // namespace
