/*
 * Drives the win and home screens with saved money and level numbers at the ends of the int range,
 * and checks that stored values stop at INT_MAX instead of wrapping. The tests write the save
 * before calling Ready(), act through the screen, then read the save back.
 */
#include <climits>

#include <gtest/gtest.h>

#include "game/ui/HomeScreen.h"
#include "game/ui/WinScreen.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

CoreUI::WinScreen& OpenWin(Screens& s) {
  s.db->SetRateViewStatus(1);
  s.Ready();
  s.ui->SpawnWinScreen(5);
  s.w.RunUntil([&] { return s.ui->winScr.Get() != nullptr; }, 1.0);
  return *s.ui->winScr.Get();
}

TEST(WinScreen, WinBonusHoldsAtTheIntLimit) {
  struct Case {
    int saved;
    int multiplier;
  };
  // 2147483600 lies 47 below INT_MAX, so the bonus has to be larger than that for the limit to be
  // reached; INT_MAX itself leaves no room at all.
  for (const Case c : {Case{2147483600, 1}, Case{2147483600, 5}, Case{INT_MAX, 2}}) {
    Screens s;
    s.db->SetMoney(c.saved);
    CoreUI::WinScreen& win = OpenWin(s);
    win.OnRewardCoin(c.multiplier * win.coinBonus);
    EXPECT_EQ(s.db->GetMoney(), INT_MAX) << c.saved << " x" << c.multiplier;
    // With no room left for coins to count up, the shop still follows.
    EXPECT_TRUE(s.w.RunUntil([&] { return s.ui->shopScr.Get() != nullptr; }, 5.0))
        << c.saved << " x" << c.multiplier;
  }
}

TEST(WinScreen, WinAtTheLastLevelNumberKeepsIt) {
  Screens s;
  s.db->SetCurrentLevel(INT_MAX);
  OpenWin(s);
  EXPECT_EQ(s.db->GetCurrentLevel(), INT_MAX);
}

TEST(HomeScreen, ReloadPriceStopsDoublingAtTheIntLimit) {
  Screens s;
  s.db->SetMoney(INT_MAX);
  s.Ready();
  CoreUI::HomeScreen& home = *s.ui->homeScr.Get();
  // The price is 1073741824, so doubling it gives 2147483648, one past INT_MAX. Paying leaves
  // 1073741823, which is below the new price of INT_MAX.
  home.reloadCost = INT_MAX / 2 + 1;
  s.Tap("HomeScreen/ReloadButton");
  EXPECT_EQ(s.db->GetMoney(), INT_MAX - (INT_MAX / 2 + 1));
  EXPECT_EQ(home.reloadCost, INT_MAX);
  // Now short of the price: the next press buys nothing and takes no money.
  const int left = s.db->GetMoney();
  s.Tap("HomeScreen/ReloadButton");
  EXPECT_EQ(s.db->GetMoney(), left);
}

TEST(HomeScreen, NegativeSavedMoneyBuysNoReload) {
  Screens s;
  s.db->SetMoney(INT_MIN);
  s.Ready();
  CoreUI::HomeScreen& home = *s.ui->homeScr.Get();
  const int bullets = s.hand->amountBullet;
  s.Tap("HomeScreen/ReloadButton");
  EXPECT_EQ(s.db->GetMoney(), INT_MIN);
  EXPECT_EQ(s.hand->amountBullet, bullets);
  EXPECT_EQ(home.reloadCost, CoreUI::HomeScreen::RELOAD_START_COST);
}

}  // namespace
