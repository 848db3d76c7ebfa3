/*
 * Runs the UI manager in a headless world, one fresh world per scenario, and steps simulated time
 * to check when its effects happen. Delayed actions are timed in seconds or frames, and the notice
 * by a timer that a repeated call restarts. Vibration and the frame rate are read back through the
 * world's platform object, which stands between the manager and a real device.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using CoreUI::UIManager;

UIManager& MakeUI(TestSupport::HeadlessWorld& w) {
  return w->CreateGameObject("UIManager").AddComponent<UIManager>();
}

TEST(UIManager, DelayedActionsInSecondsAndFrames) {
  TestSupport::HeadlessWorld w;
  UIManager& ui = MakeUI(w);
  int runs = 0;
  // A floating-point delay means seconds and an integer means frames. Zero or negative delays run
  // inside the call, so runs is 3 before any frame passes.
  ui.StartDelayAction(0.0f, [&runs] { ++runs; });
  ui.StartDelayAction(-1.0f, [&runs] { ++runs; });
  ui.StartDelayAction(0, [&runs] { ++runs; });
  EXPECT_EQ(runs, 3);

  // An empty action must be accepted and come due harmlessly beside the real one below.
  ui.StartDelayAction(0.5f, nullptr);
  double firedAt = -1.0;
  ui.StartDelayAction(0.5, [&firedAt] { firedAt = Engine::Time::time(); });
  const double start = Engine::Time::time();
  w.RunFor(0.45);
  EXPECT_LT(firedAt, 0.0);
  w.RunFor(0.1);
  // The action fires on a frame boundary, so it may be up to one 60 Hz frame off.
  EXPECT_NEAR(firedAt - start, 0.5, 1.0 / 60.0 + 1e-6);

  bool framesDone = false;
  ui.StartDelayAction(3, [&framesDone] { framesDone = true; });
  w.RunFrames(1);
  EXPECT_FALSE(framesDone);
  w.RunFrames(3);
  EXPECT_TRUE(framesDone);
}

TEST(UIManager, DelayedActionOutlivesItsCaller) {
  TestSupport::HeadlessWorld w;
  UIManager& ui = MakeUI(w);
  Engine::GameObject& screen = w->CreateGameObject("Screen");
  bool ran = false;
  // The wait is started on the manager, so destroying the screen before 0.2 s cannot cancel it.
  ui.StartDelayAction(0.2f, [&ran] { ran = true; });
  w->Destroy(screen);
  w.RunFor(0.3);
  EXPECT_TRUE(ran);
}

TEST(UIManager, VibratesOnAPhoneWithTheSettingOn) {
  struct Case {
    Engine::RuntimePlatform platform;
    int setting;
    int vibrations;
  };
  for (const Case c :
       {Case{Engine::RuntimePlatform::Android, 1, 1}, Case{Engine::RuntimePlatform::Android, 0, 0},
        Case{Engine::RuntimePlatform::Headless, 1, 0}}) {
    // Declared before the world, so the counter outlives the platform that holds its address.
    int vibrations = 0;
    TestSupport::HeadlessWorld w;
    UIManager& ui = MakeUI(w);
    w->GetPlatform().SetRuntimePlatform(c.platform);
    w->GetPlatform().vibrationRecord = &vibrations;
    DataCore::DataBaseManager::Instance()->SetVibrateStatus(c.setting);
    ui.Vibrate();
    EXPECT_EQ(vibrations, c.vibrations);
  }
}

TEST(UIManager, OneManagerOnly) {
  TestSupport::HeadlessWorld w;
  UIManager& first = MakeUI(w);
  Engine::GameObject& second = w->CreateGameObject("Second");
  second.AddComponent<UIManager>();
  // After one frame the duplicate's whole object is gone and Instance still refers to the first.
  w.RunFrames(1);
  EXPECT_EQ(UIManager::Instance->Get(), &first);
  EXPECT_EQ(w->Find("Second"), nullptr);
  EXPECT_EQ(w->GetPlatform().targetFrameRate, 60);
  EXPECT_FALSE(w->GetPlatform().multiTouchEnabled);
}

}  // namespace

namespace {

TEST(UIManager, NoVideoNoticeRestartsItsSecond) {
  TestSupport::HeadlessWorld w;
  Engine::GameObject& notice = w->CreateGameObject("NoAds");
  w->BeginBuild();
  Engine::GameObject& go = w->CreateGameObject("UIManager");
  auto& ui = go.AddComponent<CoreUI::UIManager>();
  // Assigned before EndBuild, after which the notice must already be hidden.
  ui.noadsGO = notice;
  w->EndBuild();
  EXPECT_FALSE(notice.ActiveSelf());
  ui.ShowNoAdsAvailable();
  EXPECT_TRUE(notice.ActiveSelf());
  w.RunFor(0.5);
  // Restarts the second at 0.5 s: the notice still shows at 1.4 s, past the first call's end at
  // 1.0 s, and is gone by 1.55 s.
  ui.ShowNoAdsAvailable();
  w.RunFor(0.9);
  EXPECT_TRUE(notice.ActiveSelf());
  w.RunFor(0.15);
  EXPECT_FALSE(notice.ActiveSelf());
}

}  // namespace
