// How the screens look: what covers what, what fits where, on phones of both common heights.
#include <string>

#include <gtest/gtest.h>

#include "engine/art/TextAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ScreensFixture.h"

namespace {

using ScreensTest::Screens;

// An axis-aligned rectangle in screen pixels. The default value is an empty box at the origin,
// which ScreenBox returns after reporting a failure.
struct Box {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  [[nodiscard]] bool Overlaps(const Box& o) const {
    // The comparisons are strict, so boxes that only share an edge do not overlap: x spans 0 to
    // 100 and 100 to 200 give 100 < 100, which is false.
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

/// Screen pixels of the named object's rectangle (origin bottom left).
Box ScreenBox(Engine::World& world, const std::string& name) {
  Engine::GameObject* go = world.Find(name);
  EXPECT_NE(go, nullptr) << name;
  // ASSERT macros need a void function, so the failure is recorded with EXPECT and an empty box is
  // returned to avoid the null pointer.
  if (!go) return {};
  auto* rect = dynamic_cast<Engine::RectTransform*>(&go->GetTransform());
  EXPECT_NE(rect, nullptr) << name;
  if (!rect) return {};
  rect->SyncLayoutChain();
  const Engine::UiRect r = rect->Rect();
  // Two opposite corners describe the whole box only while the rectangle is not rotated on screen.
  return {rect->LocalToScreen(r.Min()), rect->LocalToScreen(r.Max())};
}

/// Width in pixels of one line of bold text as the renderer lays it out.
float TextWidth(const std::string& text, float fontPixels) {
  // Built once, on the first call, and shared by the later ones. A failed build is therefore
  // reported only in the test that happens to measure text first.
  static const Engine::TextAtlas atlas = [] {
    Engine::TextAtlas a;
    std::string error;
    const bool built = a.Build(Engine::TextAtlas::FindFont("DejaVuSans.ttf", ""),
                               Engine::TextAtlas::FindFont("DejaVuSans-Bold.ttf", ""), error);
    EXPECT_TRUE(built) << error;
    return a;
  }();
  std::u32string line;
  Engine::TextAtlas::DecodeUtf8(text, line);
  // LineWidth gives the width for a font size of one pixel, so multiplying by the size in pixels
  // scales it to the screen.
  return atlas.LineWidth(line, true) * fontPixels;
}

constexpr glm::vec2 PHONES[] = {{1080.0f, 1920.0f}, {1080.0f, 2340.0f}};

TEST(ScreenTemplates, HomeLevelCaptionHasItsOwnBacking) {
  Screens s;
  s.Ready();
  Engine::UiDrawList::Build(s.drawn);
  const Engine::UiDrawItem* caption = Engine::UiDrawList::FindText(s.drawn, "LEVEL 1");
  ASSERT_NE(caption, nullptr);
  // A dim, mostly opaque image painted before the caption and under all of it.
  bool backed = false;
  // Items are walked in paint order, and the walk stops at the caption because anything later
  // would cover the text instead of backing it. The test compares addresses, so s.drawn must not
  // be rebuilt or resized after FindText.
  for (const Engine::UiDrawItem& item : s.drawn) {
    if (&item == caption) break;
    if (item.kind != Engine::UiDrawKind::Image || item.color.a < 0.5f) continue;
    // Corners 0 and 2 are opposite ones, used as the lowest and highest point of the item.
    const glm::vec2 lo = item.corners[0];
    const glm::vec2 hi = item.corners[2];
    const bool covers = lo.x <= caption->corners[0].x && lo.y <= caption->corners[0].y &&
                        hi.x >= caption->corners[2].x && hi.y >= caption->corners[2].y;
    // Dim means the three channels add up to less than 1: a grey of 0.3 sums to 0.9 and counts,
    // one of 0.4 sums to 1.2 and does not.
    const bool dim = item.color.r + item.color.g + item.color.b < 1.0f;
    backed = backed || (covers && dim);
  }
  EXPECT_TRUE(backed);
}

TEST(ScreenTemplates, NoVideoNoticeKeepsClearOfTheButtonsItAnswers) {
  for (const glm::vec2 phone : PHONES) {
    Screens s(false, phone);
    s.db->SetRateViewStatus(1);
    s.Ready();
    s.ui->ShowNoAdsAvailable();
    // Measured once while the home screen is up, then compared with the buttons of the home screen
    // and, further down, with those of the win screen.
    const Box notice = ScreenBox(*s.w, "NoAdsNotice");
    for (const char* button : {"HomeScreen/ShopButton", "HomeScreen/ReloadButton"})
      EXPECT_FALSE(notice.Overlaps(ScreenBox(*s.w, button))) << button << " at " << phone.y;
    s.ui->SpawnWinScreen(5);
    s.w.RunUntil([&] { return s.ui->winScr.Get() != nullptr; }, 1.0);
    CoreUI::WinScreen& win = *s.ui->winScr.Get();
    for (Engine::Button* button : {win.adsBtn.Get(), win.tksBtn.Get()}) {
      EXPECT_FALSE(notice.Overlaps(ScreenBox(*s.w, button->GetGameObject().Name())))
          << button->GetGameObject().Name() << " at " << phone.y;
    }
  }
}

TEST(ScreenTemplates, SettingsCaptionsEndBeforeTheirSwitches) {
  Screens s;
  s.Ready();
  s.ui->SpawnSettingPopup();
  s.w.RunUntil([&] { return s.ui->settingsPop.Get() != nullptr; }, 1.0);
  s.w.RunFor(0.5);
  for (const char* row : {"SettingsPopup/SoundSwitch", "SettingsPopup/VibrateSwitch"}) {
    // The caption hangs under an object named after the switch with "Row" added, for example
    // SettingsPopup/SoundSwitchRow/Caption.
    const std::string captionName = std::string(row) + "Row/Caption";
    const auto* caption = s.w->Find(captionName)->GetComponent<Engine::Text>();
    ASSERT_NE(caption, nullptr) << captionName;
    const Box captionBox = ScreenBox(*s.w, captionName);
    // The caption's rectangle may be wider than its words, so the right edge is taken from the
    // left side plus the measured text. This holds only for left-aligned captions.
    const float textRight = captionBox.min.x + TextWidth(caption->GetText(), caption->FontSize());
    EXPECT_LE(textRight + 20.0f, ScreenBox(*s.w, row).min.x) << caption->GetText();
  }
}

TEST(ScreenTemplates, LoadingWordSitsOnTheMiddleOfTheScreen) {
  Screens s;
  s.w.RunFrames(1);
  const auto* label = s.w->Find("LoadingScreen/Label")->GetComponent<Engine::Text>();
  ASSERT_NE(label, nullptr);
  const Box box = ScreenBox(*s.w, "LoadingScreen/Label");
  // Left-aligned so that the dots grow to the right without moving the word.
  const float middle = box.min.x + TextWidth("Loading", label->FontSize()) * 0.5f;
  // 540 is half of 1080, the screen width used for both entries of PHONES. Only the word without
  // its dots is centred, within 10 pixels.
  EXPECT_NEAR(middle, 540.0f, 10.0f);
  // The longest state, with all three dots, must still fit inside the label's rectangle.
  EXPECT_LE(box.min.x + TextWidth("Loading...", label->FontSize()), box.max.x);
}

TEST(ScreenTemplates, RatingPanelEndsCloseUnderItsStars) {
  Screens s;
  s.Ready();
  s.ui->SpawnRateView();
  s.w.RunFor(1.0);
  const Box panel = ScreenBox(*s.w, "RateView/Content");
  const Box stars = ScreenBox(*s.w, "RateView/Stars");
  // Together the two checks bound the gap below the stars: above 0, so they stay inside the panel,
  // and under 110 pixels, so no empty strip is left.
  EXPECT_GT(stars.min.y, panel.min.y);
  EXPECT_LT(stars.min.y - panel.min.y, 110.0f);
}

TEST(ScreenTemplates, ClaimButtonsTurnGreyOnceClaimed) {
  Screens s;
  s.db->SetRateViewStatus(1);
  s.Ready();
  s.ui->SpawnWinScreen(5);
  s.w.RunUntil([&] { return s.ui->winScr.Get() != nullptr; }, 1.0);
  CoreUI::WinScreen& win = *s.ui->winScr.Get();
  s.w.RunFor(2.0);
  auto* adsImage = win.adsBtn->GetGameObject().GetComponent<Engine::Image>();
  ASSERT_NE(adsImage, nullptr);
  const std::string liveSprite = adsImage->SpritePath();
  EXPECT_EQ(liveSprite.find("/grey/"), std::string::npos);
  // The tap goes to the one button while the checks look at the other, which shows that a claim
  // through either disables the remaining choice too.
  s.Tap(win.tksBtn->GetGameObject().Name());
  s.w.RunFrames(2);
  EXPECT_FALSE(win.adsBtn->Interactable());
  EXPECT_NE(adsImage->SpritePath().find("/grey/"), std::string::npos);
  std::vector<Engine::Text*> texts;
  win.adsBtn->GetGameObject().GetComponentsInChildren<Engine::Text>(texts, true);
  ASSERT_FALSE(texts.empty());
  for (const Engine::Text* text : texts) {
    const glm::vec4 c = text->Color();
    // Near-equal channels make the color a grey. White would pass these two checks as well, which
    // is why the channel must also lie below 0.8.
    EXPECT_NEAR(c.r, c.g, 0.01f) << text->GetText();
    EXPECT_NEAR(c.g, c.b, 0.01f) << text->GetText();
    EXPECT_LT(c.r, 0.8f) << text->GetText();
  }
}

}  // namespace
