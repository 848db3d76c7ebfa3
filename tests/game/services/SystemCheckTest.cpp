/*
 * Checks the connection watcher, which stops game time and shows a popup while the device is
 * offline and undoes both when the connection returns. CheckScene builds a headless world with a
 * hidden popup and the component, and SetOnline forces what the platform reports. A change takes
 * effect when the next frame runs, so each test switches the state, runs frames and then looks at
 * the time scale and the popup. The rest covers the frame rate label and the mobile platform
 * query.
 */
#include "game/services/SystemCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Overlay.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

struct CheckScene {
  // The popup object exists even with withPopup false; it is just not linked, so a test can check
  // that it stays hidden.
  explicit CheckScene(bool withPopup = true) {
    popup = &w->CreateGameObject("NoInternetPopup");
    popup->SetActive(false);
    // The popup reference is assigned between BeginBuild and EndBuild, so it is in place when the
    // build ends.
    w->BeginBuild();
    check = &w->CreateGameObject("SystemCheck").AddComponent<SystemCheck>();
    if (withPopup) check->_internetDailog = Engine::Ref<Engine::GameObject>(popup);
    w->EndBuild();
  }
  void SetOnline(bool online) { w->GetPlatform().ForceReachability(online); }

  TestSupport::HeadlessWorld w;
  Engine::GameObject* popup = nullptr;
  SystemCheck* check = nullptr;
};

TEST(SystemCheck, LosingTheConnectionStopsTimeAndShowsThePopupUntilItReturns) {
  CheckScene scene;
  scene.SetOnline(true);
  scene.w.RunFrames(3);
  EXPECT_EQ(SystemCheck::instance->Get(), scene.check);
  EXPECT_FALSE(scene.popup->ActiveSelf());
  const double before = Engine::Time::time();

  scene.SetOnline(false);
  scene.w.RunFrames(1);
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(scene.popup->ActiveSelf());
  EXPECT_FALSE(scene.check->IsConnectInternet());
  // Game time stands still at scale 0, yet this returns, so RunFor does not count in scaled time.
  // The two seconds add nothing to Time::time(), which grows only by the 1/60 s frame in which the
  // connection went.
  scene.w.RunFor(2.0);
  EXPECT_TRUE(scene.popup->ActiveSelf());
  EXPECT_NEAR(Engine::Time::time() - before, 1.0 / 60.0, 1e-6);  // only the frame it went off

  scene.SetOnline(true);
  scene.w.RunFrames(1);
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(scene.popup->ActiveSelf());
  EXPECT_TRUE(scene.check->IsConnectInternet());
}

TEST(SystemCheck, StartingOfflineShowsThePopupFromTheFirstFrameAndFreezesDelays) {
  CheckScene scene;
  scene.SetOnline(false);
  auto& ui = scene.w->CreateGameObject("UIManager").AddComponent<CoreUI::UIManager>();
  bool fired = false;
  ui.StartDelayAction(0.5f, [&fired] { fired = true; });
  scene.w.RunFrames(1);
  EXPECT_TRUE(scene.popup->ActiveSelf());
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
  scene.w.RunFor(3.0);
  EXPECT_FALSE(fired);  // game-time waits stand still
  scene.SetOnline(true);
  // The 0.5 s wait did not run down during the 3 s offline. Once game time moves again, 0.6 s is
  // enough to finish it.
  scene.w.RunFor(0.6);
  EXPECT_TRUE(fired);
}

TEST(SystemCheck, OnlineTheTimeScaleIsLeftAlone) {
  CheckScene scene;
  scene.SetOnline(true);
  // If the component wrote a scale of 1 on every online frame, this value would be lost. It may
  // restore the scale only after having stopped time itself.
  Engine::Time::SetTimeScale(0.5f);  // a slow-motion effect of the game
  scene.w.RunFrames(5);
  EXPECT_EQ(Engine::Time::timeScale(), 0.5f);
}

TEST(SystemCheck, WithoutAPopupTheGameNeverPauses) {
  CheckScene scene(false);
  scene.SetOnline(false);
  scene.w.RunFrames(3);
  EXPECT_FALSE(scene.check->IsConnectInternet());  // still recorded
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(scene.popup->ActiveSelf());
}

TEST(SystemCheck, FrameRateReadoutIsMeasuredAndDrawnTopRight) {
  CheckScene scene;
  scene.SetOnline(true);
  scene.w->Input().SetScreenSize({1080.0f, 1920.0f});
  scene.check->_showFPS = true;
  // The measuring coroutine is started by hand, since _showFPS is switched on after the scene has
  // been built. The label needs both: the flag and a measured _fps text.
  scene.check->StartCoroutine(scene.check->FPS(), "FPS");
  scene.w.RunFor(1.1);
  EXPECT_EQ(scene.check->_fps, "FPS: 60");  // the fixed 1/60 s clock
  // Emptied so that the label found afterwards was drawn by the one frame that follows.
  Engine::Overlay::Labels().clear();
  scene.w.RunFrames(1);
  ASSERT_FALSE(Engine::Overlay::Labels().empty());
  const Engine::Overlay::Label& label = Engine::Overlay::Labels().back();
  EXPECT_EQ(label.text, "FPS: 60");
  EXPECT_EQ(label.fontSize, 50);
  // Placed from the right edge: x is 1080 - 250 = 830 and the width 150, so the label ends at 980,
  // 100 units short of the edge.
  EXPECT_EQ(label.rect, glm::vec4(1080.0f - 250.0f, 10.0f, 150.0f, 50.0f));
}

TEST(SystemCheck, PlatformQueryAndWifiSettings) {
  CheckScene scene;
  TestSupport::LogCapture log;
  EXPECT_FALSE(scene.check->IsMobileDevice());
  scene.w->GetPlatform().SetRuntimePlatform(Engine::RuntimePlatform::Android);
  // The same component now gives a different answer, so the platform is looked up at each call and
  // not remembered from the start.
  EXPECT_TRUE(scene.check->IsMobileDevice());
  EXPECT_EQ(scene.check->platformDevice, Engine::RuntimePlatform::Android);
  scene.w->GetPlatform().SetRuntimePlatform(Engine::RuntimePlatform::IPhonePlayer);
  EXPECT_TRUE(scene.check->IsMobileDevice());
  scene.check->GoToWifiSetting();
  EXPECT_EQ(log.Count("open the Wi-Fi settings"), 1);
}

}  // namespace
