/*
 * Opens the popups over a running home screen and checks what their buttons save, show and close.
 * A popup passes through a short zoom when it opens and closes, so the tests run about 0.3 s
 * before they look at the settled state. Closing only deactivates the settings and rating popups;
 * the screen manager keeps the object, and the rating test shows it being used again. The
 * connection popup differs, because it appears while game time is stopped and cannot wait for an
 * animation.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/SystemCheck.h"
#include "game/sound/SoundManager.h"
#include "game/ui/NoInternetPopupController.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/SwitchUIButtonController.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

// Needs Ready to have been called, since it taps a button on the home screen. The popup arrives
// some frames after the tap, so the function first waits for the reference and then for the
// opening zoom.
CoreUI::SettingsPopupController& OpenSettings(Screens& s) {
  s.Tap("HomeScreen/SettingsButton");
  s.w.RunUntil([&] { return s.ui->settingsPop.Get() != nullptr; }, 1.0);
  s.w.RunFor(0.3);
  return *s.ui->settingsPop.Get();
}

TEST(SettingsPopupController, SwitchesWriteTheSettings) {
  Screens s;
  // Sound and vibration start in opposite states, so a popup that mixed up the two settings would
  // fail at once.
  s.db->SetSoundStatus(1);
  s.db->SetVibrateStatus(0);
  s.Ready();
  CoreUI::SettingsPopupController& popup = OpenSettings(s);
  EXPECT_TRUE(s.Shows("SETTINGS"));
  EXPECT_TRUE(popup.soundSwitch->isOn);
  EXPECT_FALSE(popup.vibrateSwitch->isOn);
  EXPECT_EQ(popup.soundSwitch->label->GetText(), "ON");
  EXPECT_EQ(popup.vibrateSwitch->label->GetText(), "OFF");
  EXPECT_NEAR(popup.shadowImg->Color().a, CoreUI::BasePopupController::MAX_FADE, 1e-4f);

  s.Tap("SettingsPopup/SoundSwitch");
  EXPECT_EQ(s.db->GetSoundStatus(), 0);
  EXPECT_EQ(popup.soundSwitch->label->GetText(), "OFF");
  s.Tap("SettingsPopup/VibrateSwitch");
  EXPECT_EQ(s.db->GetVibrateStatus(), 1);
  // The saved value and the label change with the tap, but the knob and colour are animated and
  // are compared exactly only once they have come to rest.
  s.w.RunFor(0.5);
  CoreUI::SwitchUIButtonController& sound = *popup.soundSwitch;
  EXPECT_EQ(sound.switchRect->AnchoredPosition(), sound.turnOffPos);
  EXPECT_EQ(popup.soundSwitch->myImg->Color(), popup.soundSwitch->offSwitch);

  // Back closes with the zoom; the popup object stays loaded.
  s.Tap("SettingsPopup/BackButton");
  s.w.RunFor(0.3);
  EXPECT_FALSE(popup.GetGameObject().ActiveSelf());
  EXPECT_EQ(s.ui->settingsPop.Get(), &popup);
}

TEST(SwitchUIButtonController, KnobTravelsAtTheSetPace) {
  Screens s;
  s.Ready();
  CoreUI::SettingsPopupController& popup = OpenSettings(s);
  CoreUI::SwitchUIButtonController& sw = *popup.vibrateSwitch;
  sw.turnOnPos = {30.0f, 0.0f};
  sw.turnOffPos = {-30.0f, 0.0f};
  // Puts the knob at -30 without travel, so that TurningOn has the full distance to 30 ahead of
  // it. The expected time follows from the distance, so other end positions would need another
  // number.
  sw.TurnedOffSwitch();
  sw.TurningOn();
  // 60 units take 0.072 s.
  const double start = Engine::Time::time();
  s.w.RunUntil([&] { return !Engine::Tweens::IsTweening(*sw.switchRect); }, 1.0);
  EXPECT_NEAR(Engine::Time::time() - start, 0.072, 1.0 / 60.0 + 1e-4);
  EXPECT_EQ(sw.switchRect->AnchoredPosition(), sw.turnOnPos);
  EXPECT_EQ(sw.label->GetText(), "ON");
  // The label sits on the side opposite the knob: the knob rests at 30 and the text at -36.
  EXPECT_EQ(sw.label->Rect()->AnchoredPosition(), glm::vec2(-36.0f, 0.0f));
}

TEST(RateView, StarsCloseOrOpenTheStore) {
  Screens s;
  s.Ready();
  s.ui->SpawnRateView();
  s.w.RunFor(0.4);
  RateView& rate = *s.ui->rateView.Get();
  // The popup counts as offered as soon as it is shown, whether or not a star is chosen.
  EXPECT_EQ(s.db->GetRateViewStatus(), 1);
  EXPECT_TRUE(rate._androidLayout->ActiveSelf());
  EXPECT_FALSE(rate._iosLayout->ActiveSelf());
  for (const auto& star : rate._stars)
    EXPECT_FALSE(star->ActiveSelf());

  // The third star: stars 0 to 2 lit during the zoom-out, then closed.
  s.Tap("RateView/Star3");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rate._stars[static_cast<std::size_t>(i)]->ActiveSelf(), i <= 2) << i;
  // Directly after the tap the popup is still active, because the closing zoom needs time; only
  // the lit stars are fixed by then.
  EXPECT_TRUE(rate.GetGameObject().ActiveSelf());
  s.w.RunFor(0.3);
  EXPECT_FALSE(rate.GetGameObject().ActiveSelf());

  // Again, the fifth star: the store page, and the popup stays open.
  s.ui->SpawnRateView();
  s.w.RunFor(0.3);
  EXPECT_EQ(s.ui->rateView.Get(), &rate);
  s.Tap("RateView/Star5");
  s.w.RunFor(0.5);
  EXPECT_TRUE(rate.GetGameObject().ActiveSelf());
  for (const auto& star : rate._stars)
    EXPECT_TRUE(star->ActiveSelf());
  EXPECT_EQ(s.w->GetPlatform().LastOpenedUrl(),
            "https://play.google.com/store/apps/details?id=com.example.talvrix");
  s.Tap("RateView/Close");
  s.w.RunFor(0.3);
  EXPECT_FALSE(rate.GetGameObject().ActiveSelf());
}

TEST(NoInternetPopupController, PausedGameShowsItWholeAtOnce) {
  Screens s;
  s.Ready();
  s.w->GetPlatform().ForceReachability(false);
  s.w.RunFrames(1);
  EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
  Engine::GameObject* popup = s.w->Find("NoInternetPopup");
  ASSERT_NE(popup, nullptr);
  auto& controller = *popup->GetComponent<CoreUI::NoInternetPopupController>();
  // With a time scale of 0, an animation on game time would never advance, so full size and shade
  // must be there after a single frame.
  EXPECT_FLOAT_EQ(controller.content->GetTransform().LocalScale().x, 1.0f);
  EXPECT_NEAR(controller.shadowImg->Color().a, 0.92f, 1e-5f);
  EXPECT_TRUE(s.Shows("NO CONNECTION"));
  s.Tap("NoInternetPopup/ConnectButton");
  // The popup leaves and game time resumes in the first frame after the connection is back.
  s.w->GetPlatform().ForceReachability(true);
  s.w.RunFrames(1);
  EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(popup->ActiveSelf());
}

}  // namespace
