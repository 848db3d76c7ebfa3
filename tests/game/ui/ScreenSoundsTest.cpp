// The sounds of the screens, heard through the sound manager's record while the real templates
// are shown and their buttons tapped.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/GunUIItem.h"
#include "game/ui/RewardEffectController.h"
#include "tests/support/ScreensFixture.h"

namespace {

using CoreSound::SoundRecord;
using ScreensTest::Screens;
using Kind = SoundRecord::Kind;

SoundRecord::Entry Played(const std::string& name, bool isLoop = false) {
  return {Kind::Play, name, isLoop};
}
SoundRecord::Entry Stopped(const std::string& name) {
  return {Kind::Stop, name, false};
}

// Taps the centre of the button in screen pixels, so the press goes through input like a player's
// instead of calling the click handler.
void TapButton(Screens& s, Engine::Button& button) {
  auto& rect = static_cast<Engine::RectTransform&>(button.GetTransform());
  s.w.Tap(rect.LocalToScreen(rect.Rect().Center()));
}

void OpenLose(Screens& s) {
  s.ui->SpawnLoseScreen(2);
  s.w.RunFrames(1);
}
void OpenWin(Screens& s) {
  s.ui->SpawnWinScreen(10);
  s.w.RunFrames(1);
}
// Gun 2 of type 2 is saved as full and owned before the shop opens, so its card can be equipped;
// the cards after it have no progress.
void OpenShop(Screens& s) {
  s.db->SetUnlockProgressGun(2, 2, 1.0f);
  s.db->SetUnlockedGunValue(2, 2, 1);
  s.ui->SpawnShopScreen(false, 2);
  s.w.RunFrames(2);
}
void OpenUnlock(Screens& s) {
  OpenShop(s);
  s.db->SetUnlockProgressGun(2, 3, 1.0f);
  // The flag is raised before the unlock screen is asked for, the same order the shop's own
  // progress sequence keeps.
  s.ui->shopScr->isShowingUnlockScreen = true;
  s.ui->SpawnUnlockScreen({2, 3});
  s.w.RunFrames(2);
}

// Writes the entries in playing order for a failure message, for example " play Coin_fly(loop)
// stop Coin_fly"; an empty list reads " nothing".
std::string Describe(const std::vector<SoundRecord::Entry>& entries) {
  std::string text;
  for (const SoundRecord::Entry& e : entries)
    text += (e.kind == Kind::Play ? " play " : " stop ") + e.name + (e.isLoop ? "(loop)" : "");
  return text.empty() ? " nothing" : text;
}

TEST(ScreenSounds, EveryScreenSoundsThroughTheSoundManager) {
  // `setUp` brings the UI to the state before the sound, and what it plays is thrown away; only
  // what `act` plays is compared with `heard`, in exact order and number.
  struct Case {
    const char* what;
    std::function<void(Screens&)> setUp;
    std::function<void(Screens&)> act;
    std::vector<SoundRecord::Entry> heard;
  };
  const auto none = [](Screens&) {};
  const std::vector<Case> cases = {
      {"home: settings button",
       none,
       [](Screens& s) { s.Tap("HomeScreen/SettingsButton"); },
       {Played("UI")}},
      {"home: start button",
       none,
       [](Screens& s) { s.Tap("HomeScreen/StartButton"); },
       {Played("UI")}},
      {"lose screen opens", none, OpenLose, {Played("Lose")}},
      {"lose: retry",
       OpenLose,
       [](Screens& s) { s.Tap("LoseScreen/RetryButton"); },
       {Played("UI")}},
      {"win screen opens", none, OpenWin, {Played("Win")}},
      // The coins loop "Coin_fly" from the first arrival to the last.
      {"win: thanks, then the coins fly",
       [](Screens& s) {
         OpenWin(s);
         s.w.RunFor(2.0);  // the buttons show
       },
       [](Screens& s) {
         TapButton(s, *s.ui->winScr->tksBtn);
         s.w.RunUntil(
             [&] {
               // back() on an empty vector is undefined, so emptiness is tested first. Waiting for
               // the stop entry, for at most 5 s, keeps the case independent of how long the coins
               // fly.
               return !s.sounds.entries.empty() && s.sounds.entries.back() == Stopped("Coin_fly");
             },
             5.0);
       },
       {Played("UI"), Played("Coin_fly", true), Stopped("Coin_fly")}},
      {"unlock screen opens",
       OpenShop,
       [](Screens& s) {
         s.db->SetUnlockProgressGun(2, 3, 1.0f);
         s.ui->shopScr->isShowingUnlockScreen = true;
         s.ui->SpawnUnlockScreen({2, 3});
         s.w.RunFrames(2);
       },
       {Played("Confetti")}},
      {"unlock: thanks",
       [](Screens& s) {
         OpenUnlock(s);
         s.w.RunFor(2.0);  // the thanks button shows
       },
       [](Screens& s) { TapButton(s, *s.ui->unlockScr->tksBtn); },
       {Played("UI")}},
      // Equipping stops the "Pick_Gun" still playing before playing it again.
      {"shop: equipping a gun",
       OpenShop,
       [](Screens& s) {
         s.sound->Play("Pick_Gun");
         // The shared clear runs before `act`, so the play made here as preparation has to be
         // dropped from the record by hand. The sound itself keeps playing, which gives the equip
         // something to stop.
         s.sounds.Clear();
         TapButton(s, *s.ui->shopScr->aItems[1]->myBtn);
       },
       {Stopped("Pick_Gun"), Played("Pick_Gun")}},
      {"shop: a card without progress",
       OpenShop,
       [](Screens& s) { TapButton(s, *s.ui->shopScr->aItems[4]->myBtn); },
       {Played("UI")}},
      {"settings: sound off stops a playing loop",
       [](Screens& s) {
         s.Tap("HomeScreen/SettingsButton");
         s.w.RunFor(0.5);
         // The loop is started in `setUp`: its play entry is cleared, yet it is still running when
         // the switch is tapped.
         s.sound->Play("Coin_fly", true);
       },
       [](Screens& s) { s.Tap("SettingsPopup/SoundSwitch"); },
       {Stopped("Coin_fly")}},
      {"settings: sound on plays UI",
       [](Screens& s) {
         s.Tap("HomeScreen/SettingsButton");
         s.w.RunFor(0.5);
         // This first tap turns sound off, so the tap in `act` is the one that turns it on again.
         s.Tap("SettingsPopup/SoundSwitch");
       },
       [](Screens& s) { s.Tap("SettingsPopup/SoundSwitch"); },
       {Played("UI")}},
  };
  for (const Case& c : cases) {
    // A fresh scene per case keeps saved guns, open screens and running sounds from leaking into
    // the next one.
    Screens s;
    s.Ready();
    c.setUp(s);
    s.sounds.Clear();
    c.act(s);
    EXPECT_EQ(s.sounds.entries, c.heard)
        << c.what << ": heard" << Describe(s.sounds.entries) << ", expected" << Describe(c.heard);
  }
}

}  // namespace
