/*
 * Plays the home screen as a user would: each test saves money or a level, brings the screens up
 * with Ready, taps a button by path and reads back the labels, the saved data and the hand's
 * magazines. The saved state has to be set before Ready when the first display depends on it. A
 * reload is either paid for, which doubles the price, or earned by a video, which leaves money and
 * price alone. The size of a reload varies, so the tests check a range of 1 to 5 bullets.
 */
#include "game/ui/HomeScreen.h"

#include <gtest/gtest.h>

#include "game/run/HandController.h"
#include "game/ui/MoneyUIController.h"
#include "sdk/AdMediation.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

bool CostBadge(CoreUI::HomeScreen& home) {
  return home.reloadCostGO->ActiveSelf();
}
bool VideoBadge(CoreUI::HomeScreen& home) {
  return home.reloadFreeGO->ActiveSelf();
}

TEST(HomeScreen, ShowsLevelMoneyAndTheReloadPrice) {
  Screens s;
  s.db->SetMoney(250);
  s.db->SetCurrentLevel(8);
  s.Ready();
  EXPECT_TRUE(s.Shows("LEVEL 8"));
  EXPECT_TRUE(s.Shows("250"));
  EXPECT_TRUE(s.Shows("TAP TO PLAY"));
  EXPECT_TRUE(s.Shows("100"));
  EXPECT_TRUE(s.Shows("RELOAD"));
  EXPECT_TRUE(s.Shows("SHOP"));
}

TEST(HomeScreen, PaidReloadsDoubleThePriceAndSwitchTheBadge) {
  struct Case {
    int money;
    int moneyAfter;
    int priceAfter;
    bool videoBadgeAfter;
  };
  // The starting price is 100 and becomes 200 after one purchase, and the badge follows what the
  // remaining money can buy. From 250, 150 is left, which is below 200, so the video badge shows;
  // from 400, 300 is left and the price badge stays. The 100 case shows that having exactly the
  // price is enough.
  for (const Case c :
       {Case{250, 150, 200, true}, Case{100, 0, 200, true}, Case{400, 300, 200, false}}) {
    Screens s;
    s.db->SetMoney(c.money);
    s.Ready();
    CoreUI::HomeScreen& home = *s.ui->homeScr.Get();
    EXPECT_TRUE(CostBadge(home));
    EXPECT_FALSE(VideoBadge(home));
    const int bullets = s.hand->amountBullet;
    s.Tap("HomeScreen/ReloadButton");
    EXPECT_EQ(s.db->GetMoney(), c.moneyAfter) << c.money;
    EXPECT_EQ(home.reloadCost, c.priceAfter);
    EXPECT_EQ(home.reloadCostTxt->GetText(), std::to_string(c.priceAfter));
    EXPECT_EQ(VideoBadge(home), c.videoBadgeAfter) << c.money;
    EXPECT_EQ(CostBadge(home), !c.videoBadgeAfter) << c.money;
    const int added = s.hand->amountBullet - bullets;
    EXPECT_GE(added, 1);
    EXPECT_LE(added, 5);
    // The label counts down to the saved money within a second.
    s.w.RunFor(1.0);
    EXPECT_EQ(home.moneyUI->moneyTxt->GetText(), std::to_string(c.moneyAfter));
  }
}

TEST(HomeScreen, AReloadThatFillsTheLastMagazineHidesTheButton) {
  // 71 of 72 delivered: any reload of 1 to 5 fills magazine 5; 40 leaves room for all of them.
  for (const int delivered : {71, 40}) {
    Screens s;
    s.db->SetMoney(1000);
    s.Ready();
    // With 71 delivered, even a reload of one bullet reaches 72. With 40, the largest reload
    // reaches only 45, so the button has to stay.
    s.hand->IncreaseBullett(delivered);
    ASSERT_FALSE(s.hand->isFullBullets);
    CoreUI::HomeScreen& home = *s.ui->homeScr.Get();
    ASSERT_TRUE(home.reloadBtn->GetGameObject().ActiveSelf());
    s.Tap("HomeScreen/ReloadButton");
    const bool full = delivered == 71;
    EXPECT_EQ(s.hand->isFullBullets, full) << delivered;
    EXPECT_EQ(home.reloadBtn->GetGameObject().ActiveSelf(), !full) << delivered;
    if (full) {
      // The index counts from zero, so 4 is the fifth magazine.
      EXPECT_EQ(s.hand->gunIndex, 4);
    }
  }
}

TEST(HomeScreen, ShortOfMoneyTheReloadAsksForAVideo) {
  Screens s(true);
  // At 99 the player is one short of the starting price of 100, so the tap must take the video
  // path.
  s.db->SetMoney(99);
  s.Ready();
  s.w.RunFor(3.5);  // mediation starts and loads a video
  CoreUI::HomeScreen& home = *s.ui->homeScr.Get();
  EXPECT_TRUE(VideoBadge(home));
  EXPECT_FALSE(CostBadge(home));
  const int bullets = s.hand->amountBullet;
  s.Tap("HomeScreen/ReloadButton");
  ASSERT_TRUE(Sdk::AdMediation::Get().IsShowing());
  // The close button is pressed only after the video has run to its end, and the bullets are
  // checked a few frames after closing.
  s.w.RunFor(3.2);  // the whole video
  ASSERT_TRUE(Sdk::AdMediation::Get().PressClose());
  s.w.RunFrames(3);
  EXPECT_GE(s.hand->amountBullet - bullets, 1);
  EXPECT_LE(s.hand->amountBullet - bullets, 5);
  EXPECT_EQ(s.db->GetMoney(), 99);
  EXPECT_EQ(home.reloadCost, 100);
}

TEST(HomeScreen, StartRunsTheHandAndKeepsOnlyTheMoney) {
  Screens s;
  s.db->SetMoney(40);
  s.Ready();
  // Stopping the hand first means that a running hand afterwards can only be the work of the tap.
  s.hand->StopRun();
  s.Tap("HomeScreen/StartButton");
  EXPECT_TRUE(s.hand->game_run);
  EXPECT_FALSE(s.hand->isBlockControl);
  EXPECT_FALSE(s.Shows("TAP TO PLAY"));
  EXPECT_FALSE(s.Shows("SHOP"));
  EXPECT_TRUE(s.Shows("40"));
  // The level-start event waits for the analytics service, then goes out padded.
  s.w.RunFor(2.0);
  const auto& events = Sdk::AnalyticsRemoteConfig::Get().Events().Records();
  bool sent = false;
  // Other events may be recorded around it, so the whole list is searched instead of one position.
  // Level 1 is padded to three digits in the name.
  for (const auto& e : events)
    sent = sent || e.name == "start_level_001";
  EXPECT_TRUE(sent);
}

}  // namespace
