#include "sdk/AdMediation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Sdk::RewardedBehaviour;

// Records every event of the stand-in by name, as the services layer would see them.
class AdMediationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Short times keep the runs brief: initialisation at 0.1 s plus a 0.2 s load makes a video
    // available after about 0.3 s, well inside the 2 s that InitAndLoad waits.
    Sdk::MediationSettings& s = Sdk::Settings::Current().mediation;
    s.initSeconds = 0.1;
    s.videoLoadSeconds = 0.2;
    s.videoSeconds = 1.0;
    s.closeButtonSeconds = 0.5;
    ads.onRewardedAvailable.Add([this](const Sdk::AdInfo&) { Note("available"); });
    ads.onRewardedUnavailable.Add([this] { Note("unavailable"); });
    ads.onRewardedOpened.Add([this](const Sdk::AdInfo&) { Note("opened"); });
    ads.onRewardedStarted.Add([this](const Sdk::AdInfo&) { Note("started"); });
    ads.onRewardedEnded.Add([this](const Sdk::AdInfo&) { Note("ended"); });
    ads.onRewardedRewarded.Add([this](const Sdk::Placement& p, const Sdk::AdInfo&) {
      Note("rewarded:" + p.name + ":" + p.rewardName);
    });
    ads.onRewardedClosed.Add([this](const Sdk::AdInfo&) { Note("closed"); });
    ads.onRewardedShowFailed.Add([this](const Sdk::AdError& e, const Sdk::AdInfo&) {
      Note("failed:" + std::to_string(e.code));
    });
    ads.onImpressionDataReady.Add([this](const Sdk::ImpressionData&) { Note("impression"); });
  }

  // Fills seen and times in step, so times[i] belongs to seen[i]. Whoever clears one must clear
  // the other.
  void Note(std::string what) {
    seen.push_back(what);
    times.push_back(Engine::Time::realtimeSinceStartup());
  }
  /// The show's own events, without the availability and impression events.
  std::vector<std::string> ShowEvents() const {
    std::vector<std::string> out;
    for (const auto& s : seen) {
      if (s != "available" && s != "unavailable" && s != "impression") out.push_back(s);
    }
    return out;
  }
  // Gives the time of the first event with that name, or -1.0 if there was none; callers can wait
  // for an event by testing for a result of at least 0.
  double TimeOf(const std::string& what) const {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] == what) return times[i];
    }
    return -1.0;
  }
  // A failed ASSERT here returns only from this helper, so the calling test goes on after it.
  void InitAndLoad() {
    ads.Init(Sdk::Settings::Current().mediation.appKey);
    ASSERT_TRUE(w.RunUntil([this] { return ads.IsRewardedVideoAvailable(); }, 2.0));
  }

  TestSupport::HeadlessWorld w;
  Sdk::AdMediation& ads = Sdk::AdMediation::Get();
  std::vector<std::string> seen;
  std::vector<double> times;
};

TEST_F(AdMediationTest, InitCompletesLaterThenAVideoLoads) {
  int completed = 0;
  ads.onInitCompleted.Add([&completed] { ++completed; });
  ads.Init(Sdk::Settings::Current().mediation.appKey);
  EXPECT_FALSE(ads.IsInitialized());  // never inside the call
  w.RunFor(0.1);
  EXPECT_EQ(completed, 1);
  // The load begins only once initialisation is done, so 0.1 s is too early for a video; the next
  // 0.25 s covers the 0.2 s load with some frames to spare.
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  w.RunFor(0.25);
  EXPECT_TRUE(ads.IsRewardedVideoAvailable());
  EXPECT_EQ(seen, std::vector<std::string>{"available"});
}

TEST_F(AdMediationTest, EveryRewardedPathFiresItsEventsInOrder) {
  struct Case {
    const char* name;
    RewardedBehaviour behaviour;
    double pressCloseAt;  // seconds of play; < 0: at the end card; > length: never pressed
    std::vector<std::string> events;
  };
  const std::vector<Case> cases{
      {"watched to the end",
       RewardedBehaviour::Ok,
       -1.0,
       {"opened", "started", "rewarded:rewarded_default:Reward", "ended", "closed"}},
      {"player closes before the end", RewardedBehaviour::Ok, 0.6, {"opened", "started", "closed"}},
      {"forced early close", RewardedBehaviour::CloseEarly, 99.0, {"opened", "started", "closed"}},
      {"reward after close",
       RewardedBehaviour::RewardAfterClose,
       -1.0,
       {"opened", "started", "ended", "closed", "rewarded:rewarded_default:Reward"}},
      {"show fails", RewardedBehaviour::ShowFails, 99.0, {"failed:3"}},
  };
  InitAndLoad();
  // The cases share one service, so each one also shows that a new video loads after the previous
  // show, including a failed one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(w.RunUntil([this] { return ads.IsRewardedVideoAvailable(); }, 2.0));
    // Set after the wait, so a video is already loaded and the behaviour decides only how the show
    // goes.
    Sdk::Settings::Current().mediation.rewarded = c.behaviour;
    // Drops the "available" of the load just waited for, so that the list can be checked for being
    // empty right after the show call.
    seen.clear();
    times.clear();
    ads.ShowRewardedVideo();
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());  // used up by the show
    EXPECT_TRUE(seen.empty());                     // nothing inside the call
    const double shown = Engine::Time::realtimeSinceStartup();
    bool pressed = false;
    // The limit of 240 frames, about 4 s at 60 frames a second, ends the loop if a show never
    // closes; the video itself lasts 1 s.
    for (int frame = 0; frame < 240 && ads.IsShowing(); ++frame) {
      w.RunFrames(1);
      const double played = Engine::Time::realtimeSinceStartup() - shown;
      // The exact comparison with zero works because the time left stops at 0.0 on the end card
      // instead of going below it.
      const bool atEnd = c.pressCloseAt < 0.0 && ads.SecondsLeft() == 0.0;
      // A press at 0.6 s comes after the close button appears at 0.5 s and before the end at 1.0
      // s, so it is accepted but earns no reward. With 99.0 the condition is never met, and the
      // show has to end by itself.
      if (!pressed && ads.IsShowing() &&
          (atEnd || (c.pressCloseAt >= 0 && played >= c.pressCloseAt))) {
        EXPECT_TRUE(ads.PressClose());
        pressed = true;
      }
    }
    EXPECT_FALSE(ads.IsShowing());
    // Some events come after the show is over, such as the reward that follows the close, so a few
    // more frames run before the comparison.
    w.RunFrames(3);
    EXPECT_EQ(ShowEvents(), c.events);
  }
}

TEST_F(AdMediationTest, TheVideoScreenShowsItsStateAndPlaysOnRealTime) {
  InitAndLoad();
  ads.ShowRewardedVideo("shop_unlock");
  EXPECT_TRUE(ads.IsShowing());
  w.RunFor(0.2);
  // 1.0 s of video less 0.2 s played leaves 0.8 s; the tolerance of 0.02 is slightly more than one
  // frame.
  EXPECT_NEAR(ads.SecondsLeft(), 0.8, 0.02);
  EXPECT_FALSE(ads.CloseButtonVisible());
  EXPECT_FALSE(ads.PressClose());  // no button on screen yet: nothing happens
  // Paused app: the video stands still; the time scale does not matter.
  ads.OnApplicationPause(true);
  Engine::Time::SetTimeScale(0.0f);
  w.RunFor(2.0);
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_NEAR(ads.SecondsLeft(), 0.8, 0.02);
  ads.OnApplicationPause(false);
  // Play resumes at 0.2 s and reaches 0.7 s, past the 0.5 s at which the close button appears. The
  // time scale is still 0 here, so the video must be running on real time.
  w.RunFor(0.5);
  EXPECT_TRUE(ads.CloseButtonVisible());
  ASSERT_TRUE(w.RunUntil([this] { return TimeOf("ended") >= 0.0; }, 1.0));
  // 1.0 s of video plus the 2.0 s spent paused: the pause delays the end by its full length.
  EXPECT_NEAR(TimeOf("ended") - TimeOf("opened"), 1.0 + 2.0, 0.05);
  EXPECT_EQ(ads.SecondsLeft(), 0.0);
  EXPECT_TRUE(ads.IsShowing());  // the end card waits for the close button
  EXPECT_EQ(ads.ShowRequests(), std::vector<std::string>{"shop_unlock"});
}

TEST(AdMediation, NoVideoWhenNothingLoads) {
  for (RewardedBehaviour b : {RewardedBehaviour::None, RewardedBehaviour::LoadFails}) {
    SCOPED_TRACE(std::string(Sdk::RewardedBehaviourName(b)));
    // A world for each case; the settings are changed after it is built and before Init.
    TestSupport::HeadlessWorld world;
    Sdk::Settings::Current().mediation.rewarded = b;
    Sdk::Settings::Current().mediation.videoLoadSeconds = 0.2;
    auto& mediation = Sdk::AdMediation::Get();
    int failed = 0;
    mediation.onRewardedShowFailed.Add([&failed](const Sdk::AdError& e, const Sdk::AdInfo&) {
      EXPECT_EQ(e.code, Sdk::AdMediation::ERROR_NO_ADS_TO_SHOW);
      ++failed;
    });
    mediation.Init(Sdk::Settings::Current().mediation.appKey);
    world.RunFor(5.0);
    EXPECT_FALSE(mediation.IsRewardedVideoAvailable());
    // No fill is final; a failing load keeps retrying.
    if (b == RewardedBehaviour::None) {
      EXPECT_EQ(mediation.LoadAttempts(), 1);
    } else {
      EXPECT_GT(mediation.LoadAttempts(), 1);
    }
    // Showing without a video opens nothing and reports the failure once, in a later frame.
    mediation.ShowRewardedVideo();
    EXPECT_FALSE(mediation.IsShowing());
    world.RunFrames(2);
    EXPECT_EQ(failed, 1);
  }
}

TEST_F(AdMediationTest, EachImpressionIsRecordedWithItsRevenue) {
  const std::string dir = TestSupport::ScratchDir("sdk-impressions");
  // Set before initialisation and the show, so the impression file is written to the scratch
  // folder read back below.
  Sdk::Settings::Current().dataDir = dir;
  Sdk::Settings::Current().mediation.impressionRevenueUsd = 0.0275;
  std::vector<Sdk::ImpressionData> impressions;
  // A second subscriber beside the fixture's; it keeps the full data, where the fixture notes only
  // the name.
  ads.onImpressionDataReady.Add(
      [&impressions](const Sdk::ImpressionData& d) { impressions.push_back(d); });
  InitAndLoad();
  ads.ShowRewardedVideo("win_bonus");
  w.RunFrames(2);
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0].placement, "win_bonus");
  EXPECT_EQ(impressions[0].adUnit, Sdk::AdMediation::AD_UNIT_REWARDED);
  ASSERT_TRUE(impressions[0].revenue.has_value());
  EXPECT_DOUBLE_EQ(*impressions[0].revenue, 0.0275);

  // A network that reports no revenue: the impression carries none.
  Sdk::ImpressionData bare;
  bare.adNetwork = "other_network";
  ads.SimulateImpression(bare);
  w.RunFrames(1);
  ASSERT_EQ(impressions.size(), 2u);
  EXPECT_FALSE(impressions[1].revenue.has_value());

  const Sdk::RecordFile file = Sdk::ReadRecords(dir + "/ad-impressions.jsonl");
  ASSERT_EQ(file.records.size(), 2u);
  // FindParam gives a null pointer for a key the record lacks, which is how the last check tells a
  // missing revenue from a revenue of zero.
  const auto* revenue = Sdk::FindParam(file.records[0].params, "revenue");
  ASSERT_NE(revenue, nullptr);
  EXPECT_DOUBLE_EQ(std::get<double>(*revenue), 0.0275);
  EXPECT_EQ(std::get<std::string>(*Sdk::FindParam(file.records[0].params, "placement")),
            "win_bonus");
  EXPECT_EQ(Sdk::FindParam(file.records[1].params, "revenue"), nullptr);
}

TEST_F(AdMediationTest, AnEmptyAppKeyIsRefused) {
  ads.Init("");
  // Ten times the 0.3 s that a normal start and load need, so silence here means refusal and not
  // delay.
  w.RunFor(3.0);
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsRewardedVideoAvailable());
  EXPECT_TRUE(seen.empty());
}

}  // namespace
