/*
 * Runs the built UI on a simulated clock and checks when its screens, popups and notices appear,
 * are reused or are released. The tests ask UIManager for a screen, step frames or seconds, then
 * compare the pointers UIManager holds with the lists AddressablesManager keeps. A first load
 * finishes on a later frame, so its pointer stays null until then, while a template already loaded
 * gives its screen within the call.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoadingScreenUI.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/WinScreen.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

TEST(UIManager, UISizeFitsTheReferenceCanvas) {
  struct Case {
    glm::vec2 screen;
    glm::vec2 size;
  };
  // A screen wider than 1080:1920 is fitted by height and a narrower one by width: 1536x2048
  // scales by 1920 / 2048, giving 1536 * 0.9375 = 1440, while 1080x2340 keeps its width and gains
  // height. 540x960 doubles to the reference size.
  for (const Case c : {Case{{1080, 1920}, {1080, 1920}}, Case{{1080, 2340}, {1080, 2340}},
                       Case{{1536, 2048}, {1440, 1920}}, Case{{540, 960}, {1080, 1920}}}) {
    Screens s(false, c.screen);
    EXPECT_FLOAT_EQ(s.ui->UI_Width, c.size.x) << c.screen.x << "x" << c.screen.y;
    EXPECT_FLOAT_EQ(s.ui->UI_Height, c.size.y) << c.screen.x << "x" << c.screen.y;
  }
}

TEST(UIManager, LoadingScreenWaitsForHomeDelayTrackAndPools) {
  struct Case {
    bool firstLaunch;
    double delay;
  };
  for (const Case c : {Case{true, 3.5}, Case{false, 1.5}}) {
    Screens s(false, {1080, 1920}, c.firstLaunch);
    auto& pools = s.w->CreateGameObject("Pools").AddComponent<GamePlay::ObjectPoolingController>();
    pools.isPoolingCompleted = false;
    // The two checks stand 0.1 s either side of the home delay: 3.4 s and 3.6 s on a first launch,
    // 1.4 s and 1.6 s otherwise. After that the track and then the pools are completed one by one,
    // so each wait shows that one missing condition alone holds the loading screen.
    s.w.RunFor(c.delay - 0.1);
    EXPECT_TRUE(s.ui->IsLoading());
    EXPECT_FALSE(s.ui->isUICompleted);
    s.w.RunFor(0.2);
    EXPECT_TRUE(s.ui->isUICompleted) << c.delay;
    s.w.RunFor(1.0);
    EXPECT_TRUE(s.ui->IsLoading()) << "track not built";
    s.hand->MarkMapSpawned();
    s.w.RunFor(1.0);
    EXPECT_TRUE(s.ui->IsLoading()) << "pools not filled";
    pools.isPoolingCompleted = true;
    s.w.RunFrames(1);
    EXPECT_FALSE(s.ui->IsLoading());
    EXPECT_TRUE(s.w->Prefs().HasKey(CoreUI::HomeScreen::FIRST_OPEN_KEY));
  }
}

TEST(LoadingScreenUI, LabelCyclesEveryFifthOfASecond) {
  Screens s;
  Engine::GameObject* loading = s.ui->loadingGO.Get();
  ASSERT_NE(loading, nullptr);
  Engine::Text* label = loading->GetComponent<CoreUI::LoadingScreenUI>()->loadingTxt.Get();
  // Reactivate at a known moment; the label starts again.
  loading->SetActive(false);
  loading->SetActive(true);
  const double start = Engine::Time::time();
  struct Sample {
    double at;
    const char* text;
  };
  // Plain text lasts through 0.38 s because the first dot comes only near 0.4 s. From there each
  // text holds 0.2 s, so the four texts repeat every 0.8 s, and 0.5 s and 1.3 s read alike.
  for (const Sample sample :
       {Sample{0.1, "Loading"}, Sample{0.38, "Loading"}, Sample{0.5, "Loading."},
        Sample{0.7, "Loading.."}, Sample{0.9, "Loading..."}, Sample{1.1, "Loading"},
        Sample{1.3, "Loading."}}) {
    s.w.RunUntil([&] { return Engine::Time::time() - start >= sample.at; });
    EXPECT_EQ(label->GetText(), sample.text) << "at " << sample.at;
  }
  EXPECT_TRUE(s.Shows("Loading."));
}

TEST(AddressablesManager, ScreensAndPopupsAreReusedOrReleased) {
  Screens s;
  s.Ready();
  CoreUI::HomeScreen* home = s.ui->homeScr.Get();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->GetGameObject().ActiveSelf());

  // The home screen again: shown again, nothing released.
  s.ui->SpawnHomeScreen();
  s.w.RunFrames(2);
  EXPECT_EQ(s.ui->homeScr.Get(), home);
  EXPECT_EQ(CoreUI::AddressablesManager::Instance()->lstLoadedScreenUI.size(), 1u);

  // Settings: open, close, open: one popup object.
  s.ui->SpawnSettingPopup();
  s.w.RunFrames(2);
  CoreUI::SettingsPopupController* settings = s.ui->settingsPop.Get();
  ASSERT_NE(settings, nullptr);
  s.w.RunFor(0.3);
  settings->ClosePopup(nullptr);
  s.w.RunFor(0.3);
  EXPECT_FALSE(settings->GetGameObject().ActiveSelf());
  s.ui->SpawnSettingPopup();
  EXPECT_TRUE(settings->GetGameObject().ActiveSelf()) << "re-used at once";
  EXPECT_EQ(s.ui->settingsPop.Get(), settings);

  // The rating popup releases the settings popup, not the screen.
  s.ui->SpawnRateView();
  s.w.RunFrames(2);
  EXPECT_EQ(s.ui->settingsPop.Get(), nullptr);
  ASSERT_NE(s.ui->rateView.Get(), nullptr);
  EXPECT_EQ(s.ui->homeScr.Get(), home);

  // A full screen releases the screens and the popups.
  s.ui->SpawnWinScreen(12);
  s.w.RunFrames(2);
  EXPECT_EQ(s.ui->homeScr.Get(), nullptr);
  EXPECT_EQ(s.ui->rateView.Get(), nullptr);
  ASSERT_NE(s.ui->winScr.Get(), nullptr);
  const CoreUI::AddressablesManager* loader = CoreUI::AddressablesManager::Instance();
  EXPECT_EQ(loader->lstLoadedScreenUI.size(), 1u);
  EXPECT_TRUE(loader->lstLoadedPopupUI.empty());
}

TEST(AddressablesManager, ALoadedTemplateIsShownBeforeTheSpawnReturns) {
  Screens s;
  s.Ready();
  // The first lose screen waits a frame for its template.
  s.ui->SpawnLoseScreen(3);
  EXPECT_EQ(s.ui->loseScr.Get(), nullptr);
  s.w.RunFrames(1);
  ASSERT_NE(s.ui->loseScr.Get(), nullptr);
  EXPECT_TRUE(s.Shows("LEVEL 3"));

  // From then on a spawn makes the screen and runs its Show within the call.
  CoreUI::LoseScreen* first = s.ui->loseScr.Get();
  s.ui->SpawnHomeScreen();
  ASSERT_NE(s.ui->homeScr.Get(), nullptr);
  EXPECT_TRUE(s.ui->homeScr->GetGameObject().ActiveSelf());
  // `first` is read before another frame runs, while the released object can still answer that it
  // is destroyed.
  EXPECT_TRUE(first->GetGameObject().IsDestroyed()) << "the lose screen is released";
  s.ui->SpawnLoseScreen(4);
  ASSERT_NE(s.ui->loseScr.Get(), nullptr);
  EXPECT_TRUE(s.ui->loseScr->GetGameObject().ActiveSelf());
  EXPECT_TRUE(s.Shows("LEVEL 4"));
  EXPECT_EQ(CoreUI::AddressablesManager::Instance()->lstLoadedScreenUI.size(), 1u);
  s.w.RunFrames(2);
  EXPECT_EQ(s.w->Find("HomeScreen"), nullptr);
  EXPECT_EQ(CoreUI::AddressablesManager::Instance()->lstLoadedScreenUI.size(), 1u);
}

TEST(AddressablesManager, ReleaseBeforeTheLoadCompletesCancelsIt) {
  Screens s;
  s.Ready();
  // Two full screens asked for in one frame: only the second one stays.
  s.ui->SpawnLoseScreen(3);
  // No frame has run since the lose screen was asked for, so there is no object to destroy yet;
  // the win request has to drop the pending load, or the lose screen would turn up a frame later.
  s.ui->SpawnWinScreen(5);
  s.w.RunFrames(3);
  EXPECT_EQ(s.ui->loseScr.Get(), nullptr);
  ASSERT_NE(s.ui->winScr.Get(), nullptr);
  EXPECT_EQ(s.w->Find("LoseScreen"), nullptr);
}

TEST(UIManager, NoVideoNoticeRestartsItsSecondOnTheBuiltScreen) {
  Screens s;
  s.Ready();
  Engine::GameObject* notice = s.ui->noadsGO.Get();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->ActiveSelf());
  s.ui->ShowNoAdsAvailable();
  EXPECT_TRUE(notice->ActiveSelf());
  s.w.RunFor(0.5);
  s.ui->ShowNoAdsAvailable();
  // After this wait 1.4 s have passed since the first call but only 0.9 s since the second, so a
  // notice still up proves the restart. The later 0.15 s takes it to 1.05 s, past its second.
  s.w.RunFor(0.9);
  EXPECT_TRUE(notice->ActiveSelf());
  EXPECT_TRUE(s.Shows("No video available right now"));
  s.w.RunFor(0.15);
  EXPECT_FALSE(notice->ActiveSelf());
}

}  // namespace
