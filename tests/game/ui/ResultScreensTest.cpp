/*
 * Follows a finished run through the win and lose screens: the score wheel's zones, the level
 * change, the claim of the bonus, the rating offer and the way back to the shop or home screen. A
 * screen arrives some frames after it is requested, so the tests wait for its reference before
 * using it. Money and level are saved right away, while buttons, coins and popups follow on
 * timers, and much of the checking is about that order. Where the rating popup would get in the
 * way, its status is set to 1 beforehand.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/MultiScoreWheel.h"
#include "game/ui/WinScreen.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

TEST(MultiScoreWheel, ZonesIncludingTheirEdges) {
  struct Case {
    float x;
    int mul;
  };
  // Values sit just beside each border to show which zone owns it. A border belongs to the zone on
  // its right: -190 already pays 3 and -63 already pays 5, while 63 is back to 3 and 190 to 2.
  for (const Case c : {Case{-310, 2}, Case{-190.01f, 2}, Case{-190, 3}, Case{-170, 3},
                       Case{-63.01f, 3}, Case{-63, 5}, Case{0, 5}, Case{62.99f, 5}, Case{63, 3},
                       Case{189.99f, 3}, Case{190, 2}, Case{310, 2}}) {
    EXPECT_EQ(CoreUI::MultiScoreWheel::MultiValueAt(c.x), c.mul) << c.x;
  }
}

TEST(WinScreen, RaisesTheLevelBeforeAnyButtonShows) {
  Screens s;
  s.db->SetCurrentLevel(7);
  s.db->SetRateViewStatus(1);
  s.Ready();
  s.ui->SpawnWinScreen(23);
  s.w.RunUntil([&] { return s.ui->winScr.Get() != nullptr; }, 1.0);
  CoreUI::WinScreen& win = *s.ui->winScr.Get();
  // The level goes from 7 to 8 as the screen appears, so leaving without a claim cannot lose the
  // progress.
  EXPECT_EQ(s.db->GetCurrentLevel(), 8);
  EXPECT_FLOAT_EQ(win.adsBtn->GetTransform().LocalScale().x, 0.0f);
  EXPECT_FLOAT_EQ(win.tksBtn->GetTransform().LocalScale().x, 0.0f);
  EXPECT_TRUE(s.Shows("23"));
  EXPECT_GE(win.coinBonus, 140);
  EXPECT_LE(win.coinBonus, 170);
  // The needle starts in the x3 zone and reports it on the first step.
  EXPECT_EQ(win.adsCoinTxt->GetText(), std::to_string(3 * win.coinBonus));
  // The video claim grows in from 0.5 s, the plain one from 1.25 s.
  s.w.RunFor(0.9);
  EXPECT_GT(win.adsBtn->GetTransform().LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(win.tksBtn->GetTransform().LocalScale().x, 0.0f);
  s.w.RunFor(1.0);
  EXPECT_FLOAT_EQ(win.tksBtn->GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(s.Shows("NO, THANKS"));
}

TEST(WinScreen, PlainClaimPaysFliesAndOpensTheShop) {
  Screens s;
  s.db->SetMoney(50);
  s.db->SetRateViewStatus(1);
  s.Ready();
  s.ui->SpawnWinScreen(5);
  s.w.RunUntil([&] { return s.ui->winScr.Get() != nullptr; }, 1.0);
  CoreUI::WinScreen& win = *s.ui->winScr.Get();
  // Two seconds let the plain button finish growing, which it starts only at 1.25 s, before it is
  // tapped.
  s.w.RunFor(2.0);
  const int bonus = win.coinBonus;
  s.Tap("WinScreen/ThanksButton");
  EXPECT_EQ(s.db->GetMoney(), 50 + bonus) << "saved at once";
  // Both buttons are locked after one claim, so the bonus cannot be taken twice.
  EXPECT_FALSE(win.adsBtn->Interactable());
  EXPECT_FALSE(win.tksBtn->Interactable());
  // The needle keeps sweeping.
  const float x = win.wheel->direction->AnchoredPosition().x;
  s.w.RunFor(0.2);
  EXPECT_NE(win.wheel->direction->AnchoredPosition().x, x);
  // Coins land, the label counts up, and 0.5 s after the last coin the shop replaces the screen.
  s.w.RunUntil([&] { return s.ui->shopScr.Get() != nullptr; }, 5.0);
  EXPECT_EQ(s.ui->winScr.Get(), nullptr);
}

TEST(WinScreen, RatingPopupOfferedOnceFromTheRemoteLevel) {
  struct Case {
    int level;
    int status;
    bool offered;
  };
  // "rating_location" defaults to 2 and "rating_popup" to true.
  for (const Case c : {Case{1, 0, false}, Case{2, 0, true}, Case{5, 1, false}}) {
    Screens s;
    s.db->SetCurrentLevel(c.level);
    s.db->SetRateViewStatus(c.status);
    s.Ready();
    s.ui->SpawnWinScreen(5);
    // The offer comes between 0.9 s and 1.2 s after the win, so the first look must still find
    // nothing.
    s.w.RunFor(0.9);
    EXPECT_EQ(s.ui->rateView.Get(), nullptr);
    s.w.RunFor(0.3);
    EXPECT_EQ(s.ui->rateView.Get() != nullptr, c.offered) << c.level;
    if (c.offered) {
      EXPECT_EQ(s.db->GetRateViewStatus(), 1);
    }
  }
}

TEST(LoseScreen, ShowsTheLevelAndRetriesIt) {
  Screens s;
  s.db->SetCurrentLevel(5);
  s.Ready();
  s.ui->SpawnLoseScreen(5);
  s.w.RunUntil([&] { return s.ui->loseScr.Get() != nullptr; }, 1.0);
  EXPECT_EQ(s.ui->homeScr.Get(), nullptr);
  EXPECT_TRUE(s.Shows("LEVEL 5"));
  EXPECT_TRUE(s.Shows("RETRY"));
  s.Tap("LoseScreen/RetryButton");
  s.w.RunUntil([&] { return s.ui->homeScr.Get() != nullptr; }, 1.0);
  s.w.RunFrames(1);
  EXPECT_EQ(s.ui->loseScr.Get(), nullptr);
  // Losing leaves the saved level alone, so the retry plays level 5 again.
  EXPECT_EQ(s.db->GetCurrentLevel(), 5);
  EXPECT_TRUE(s.Shows("LEVEL 5"));
}

TEST(LoseScreen, RetryShowsHomeBeforeTheRunIsReset) {
  Screens s;
  s.Ready();
  s.ui->SpawnLoseScreen(1);
  s.w.RunUntil([&] { return s.ui->loseScr.Get() != nullptr; }, 1.0);
  // A marker that Init clears and the home screen's Show reads: the reload button hides while
  // the magazines are full.
  s.hand->CountTotalBullets(s.hand->MAX_BULLLETS);
  ASSERT_TRUE(s.hand->isFullBullets);
  s.Tap("LoseScreen/RetryButton");
  // No frame runs between the tap and these checks, so both results come from the tap itself. The
  // hidden button shows that the home screen still saw full magazines, and the cleared flag shows
  // that the reset came after it.
  CoreUI::HomeScreen* home = s.ui->homeScr.Get();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->reloadBtn->GetGameObject().ActiveSelf()) << "Show ran after Init";
  EXPECT_FALSE(s.hand->isFullBullets) << "Init ran";
}

}  // namespace
