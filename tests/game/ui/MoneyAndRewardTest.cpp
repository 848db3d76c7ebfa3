/*
 * Checks the money label's count and the flying-coin effect of the win screen against real frame
 * time. Counter builds a lone label and records its changes frame by frame, while Effect opens a
 * win screen and borrows the effect from it. The count and the effect meet in the callback for the
 * first landed coin, which hands over the time left until the last coin together with the old and
 * new amounts. Times are compared with a tolerance of about one frame of 1/60 s, because changes
 * are only seen between frames.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MoneyUIController.h"
#include "game/ui/RewardEffectController.h"
#include "game/ui/RewardEffectItem.h"
#include "game/ui/UiKit.h"
#include "game/ui/WinScreen.h"
#include "tests/support/ScreensFixture.h"

namespace {

// A money label on a canvas; the saved money is what the count ends on.
struct Counter {
  Counter() {
    auto& canvas = w->CreateGameObjectWith<Engine::RectTransform>("Canvas");
    Engine::Text& label = CoreUI::UiKit::Label(*w, "Money", &canvas, {}, "", 40, {1, 1, 1, 1});
    money = &label.GetGameObject().AddComponent<CoreUI::MoneyUIController>();
    money->moneyTxt = Engine::Ref<Engine::Text>(&label);
    db = DataCore::DataBaseManager::Instance();
  }
  // The labels shown from now on, one per change, each with the time it appeared.
  std::vector<std::pair<std::string, double>> Record(double seconds) {
    // Samples the text after each frame, so a value overwritten within the same frame is not
    // recorded. The first entry is the text at the moment of the call, with time 0; a repeated
    // value adds nothing.
    std::vector<std::pair<std::string, double>> seen;
    const double start = Engine::Time::time();
    std::string last = money->moneyTxt->GetText();
    seen.emplace_back(last, 0.0);
    while (Engine::Time::time() - start < seconds) {
      w.RunFrames(1);
      if (money->moneyTxt->GetText() != last) {
        last = money->moneyTxt->GetText();
        seen.emplace_back(last, Engine::Time::time() - start);
      }
    }
    return seen;
  }
  TestSupport::HeadlessWorld w;
  CoreUI::MoneyUIController* money = nullptr;
  DataCore::DataBaseManager* db = nullptr;
};

TEST(MoneyUIController, CountsInTenthsAndEndsOnTheSavedMoney) {
  struct Case {
    int from;
    int to;
    std::vector<std::string> labels;
  };
  // The change is split into tenths. From 100 to 110 the step is 1: 100 shows at once, then 101 to
  // 108 follow, and the ninth step's 109 is replaced in its own frame by 110. From 0 to 150 the
  // step is 15, so 135 is missing in the same way. A change of 9 is too small for whole tenths and
  // goes straight to the end value.
  const Case cases[] = {
      {100, 109, {"109"}},
      {100, 110, {"100", "101", "102", "103", "104", "105", "106", "107", "108", "110"}},
      {500, 400, {"500", "490", "480", "470", "460", "450", "440", "430", "420", "400"}},
      {0, 150, {"0", "15", "30", "45", "60", "75", "90", "105", "120", "150"}},
  };
  for (const Case& c : cases) {
    Counter k;
    // The last label is read from the saved money and not from the count's own target, so both
    // must agree here.
    k.db->SetMoney(c.to);
    // A text that no count produces shows that StartChangingMoney itself writes the first label,
    // before a frame has run.
    k.money->moneyTxt->SetText("x");
    k.money->StartChangingMoney(1.0f, c.from, c.to);
    const auto seen = k.Record(1.2);
    std::vector<std::string> labels;
    for (const auto& [text, at] : seen)
      labels.push_back(text);
    EXPECT_EQ(labels, c.labels) << c.from << " -> " << c.to;
    if (c.labels.size() > 2) {
      // One step every 0.1 s; the ninth step is followed in its frame by the saved money.
      EXPECT_NEAR(seen[1].second, 0.1, 1.0 / 60.0 + 1e-6);
      EXPECT_NEAR(seen.back().second, 0.9, 1.0 / 60.0 + 1e-6);
    }
  }
}

TEST(MoneyUIController, ANewCountRestartsFromItsOwnValue) {
  Counter k;
  k.db->SetMoney(1000);
  k.money->StartChangingMoney(1.0f, 0, 1000);
  // By 0.45 s the first count has made four steps of 100 and stands at 400. The second call must
  // drop that value and show 700 immediately.
  k.w.RunFor(0.45);
  k.money->StartChangingMoney(1.0f, 700, 1000);
  EXPECT_EQ(k.money->moneyTxt->GetText(), "700");
  k.w.RunFor(1.0);
  EXPECT_EQ(k.money->moneyTxt->GetText(), "1000");
}

// The win screen's effect, through the real template.
struct Effect {
  // The effect comes from the spawned win screen, so the pointers are looked up only after two
  // frames, and they stay valid only while that screen exists.
  Effect() {
    s.Ready();
    s.ui->SpawnWinScreen(10);
    s.w.RunFrames(2);
    win = s.ui->winScr.Get();
    effect = win->rewardEffect.Get();
  }
  ScreensTest::Screens s;
  CoreUI::WinScreen* win = nullptr;
  CoreUI::RewardEffectController* effect = nullptr;
};

TEST(RewardEffectController, BurstRadiiAnglesAndTiming) {
  Effect e;
  ASSERT_NE(e.effect, nullptr);
  ASSERT_EQ(e.effect->lstItem.size(), 25u);
  std::vector<std::tuple<float, int, int>> counts;
  int completions = 0;
  double completedAt = -1.0;
  bool soundStoppedFirst = false;
  const double start = Engine::Time::time();
  Engine::Transform& from = e.effect->GetTransform();
  Engine::Transform& to = *e.win->moneyEffectTrans;
  // StartEffect settles the coins' positions and delays before it returns, which is why the loop
  // below can read them without running a frame.
  e.effect->StartEffect(
      100, 300, from, to, 25, [&counts](float t, int a, int b) { counts.emplace_back(t, a, b); },
      [&] {
        ++completions;
        completedAt = Engine::Time::time() - start;
        // The loop is silent by the time the screen hears of the end.
        const auto& heard = e.s.sounds.entries;
        // The order is captured inside the callback, because a look at the sound afterwards could
        // not tell whether it stopped before or after the completion call.
        soundStoppedFirst = !e.s.sound->CheckPlayingSound("Coin_fly") && !heard.empty() &&
                            heard.back() == CoreSound::SoundRecord::Entry{
                                                CoreSound::SoundRecord::Kind::Stop, "Coin_fly"};
      });

  float latest = 0.0f;
  float earliest = 9999.0f;
  // Negative values mean that there is no previous coin yet, so the first coin is checked for its
  // own range but not against a neighbour.
  float lastR = -1.0f;
  float lastAngle = -1.0f;
  for (const auto& ref : e.effect->lstItem) {
    const CoreUI::RewardEffectItem& item = *ref;
    const float r = std::hypot(item.pos1.x, item.pos1.y);
    EXPECT_GE(r, 100.0f - 1e-3f);
    EXPECT_LE(r, 350.0f + 1e-3f);
    if (lastR >= 0.0f) {
      // Neighbouring coins must differ clearly in distance: after a coin at radius 200, the next
      // can only lie at 320 or more, since 80 would be below the minimum of 100.
      EXPECT_GE(std::abs(r - lastR), 120.0f - 1e-3f);
    }
    float angle = std::atan2(item.pos1.y, item.pos1.x) * 180.0f / std::numbers::pi_v<float>;
    if (lastAngle >= -0.5f) {
      float step = angle - lastAngle;
      // atan2 jumps from 180 to -180 degrees, so a step across that border comes out negative.
      // From 170 to -166 the difference is -336, and adding 360 gives the true step of 24.
      while (step < 0.0f)
        step += 360.0f;
      EXPECT_GE(step, 20.0f - 1e-2f);
      EXPECT_LE(step, 28.0f + 1e-2f);
    }
    EXPECT_GE(item.delayTime, 0.05f);
    EXPECT_LE(item.delayTime, 0.12f);
    // A coin lands after its delay and both legs. The smallest sum is when the money label starts
    // to count, the largest is when the effect ends.
    const float arrival = item.delayTime + item.time1 + item.time2;
    latest = std::max(latest, arrival);
    earliest = std::min(earliest, arrival);
    lastR = r;
    lastAngle = angle;
  }

  e.s.w.RunUntil([&] { return !counts.empty(); }, 5.0);
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_NEAR(Engine::Time::time() - start, earliest, 1.0 / 60.0 + 1e-4);
  // The label gets exactly the time between the first and last landing, so its count ends with the
  // coins.
  EXPECT_NEAR(std::get<0>(counts[0]), latest - earliest, 1e-4f);
  EXPECT_EQ(std::get<1>(counts[0]), 100);
  EXPECT_EQ(std::get<2>(counts[0]), 300);
  e.s.w.RunFor(latest + 1.0);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(completedAt, latest, 1.0 / 60.0 + 1e-4);
  EXPECT_TRUE(soundStoppedFirst);
  EXPECT_FALSE(e.effect->GetGameObject().ActiveSelf());
}

TEST(RewardEffectItem, LegTimesFollowTheDistances) {
  Effect e;
  CoreUI::RewardEffectItem& item = *e.effect->lstItem.front();
  // The first leg is 300 units long and the second 1000, measured between the three points in
  // order. The coin is left at scale zero, so it stays unseen until its flight begins.
  item.SetData({0, 0}, {300, 0}, {300, 1000});
  EXPECT_NEAR(item.GetTime1(), 0.75f, 1e-5f);
  EXPECT_NEAR(item.GetTime2(), 0.45f, 1e-5f);
  EXPECT_FLOAT_EQ(item.myRect->LocalScale().x, 0.0f);
}

TEST(RewardEffectController, NoRewardShowsAndTellsNothing) {
  Effect e;
  bool told = false;
  // The object is switched on first, so that finding it inactive later proves the call's effect.
  // Equal amounts mean nothing was won, and neither callback may run.
  e.effect->GetGameObject().SetActive(true);
  e.effect->StartEffect(
      300, 300, e.effect->GetTransform(), *e.win->moneyEffectTrans, 25,
      [&told](float, int, int) { told = true; }, [&told] { told = true; });
  e.s.w.RunFor(2.0);
  EXPECT_FALSE(told);
  EXPECT_FALSE(e.effect->GetGameObject().ActiveSelf());

  // No coin: the end comes at once and the first-landing step never runs.
  int completed = 0;
  e.effect->StartEffect(
      0, 10, e.effect->GetTransform(), *e.win->moneyEffectTrans, 0,
      [&told](float, int, int) { told = true; }, [&completed] { ++completed; });
  // Checked before a frame runs: with no coins, the completion callback is called inside
  // StartEffect itself.
  EXPECT_EQ(completed, 1);
  e.s.w.RunFor(1.0);
  EXPECT_FALSE(told);
}

}  // namespace
