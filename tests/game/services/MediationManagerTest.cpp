/*
 * Checks the front for rewarded videos against the simulated ad SDK, above all that a caller's
 * answer comes at the right time and no more than once. AdScene builds the smallest world for
 * this, shortens the SDK's timings and records every answer. A usual test waits for a loaded
 * video, requests it, lets it end or taps its close button, and then runs on to catch late or
 * repeated answers. Others cover the delayed start, the missing-video notice, the ad impressions
 * queued until analytics is ready, focus changes and the switch that turns ads off.
 */
#include "game/services/MediationManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/UiDrawList.h"
#include "game/services/FirebaseManager.h"
#include "game/services/QV_Data.h"
#include "game/services/Rewarded.h"
#include "game/ui/UIManager.h"
#include "sdk/AdMediation.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Attribution.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using QuorvaneSDK::MediationManager;
using Sdk::RewardedBehaviour;

std::vector<std::string> AttributionEvents() {
  std::vector<std::string> names;
  for (const Sdk::Record& r : Sdk::Attribution::Get().Events().Records())
    names.push_back(r.name);
  return names;
}

// The smallest scene of the rewarded flow: the UI manager (delayed actions, no-video notice) and
// the mediation front, with short SDK timings. Every request's callback results are recorded.
struct AdScene {
  explicit AdScene(RewardedBehaviour behaviour = RewardedBehaviour::Ok) {
    // The settings are filled in before the MediationManager is created below, so its start-up
    // already runs with the short times and the chosen behaviour.
    Sdk::MediationSettings& s = Sdk::Settings::Current().mediation;
    s.rewarded = behaviour;
    s.initSeconds = 0.1;
    s.videoLoadSeconds = 0.2;
    s.videoSeconds = 1.0;
    s.closeButtonSeconds = 0.5;
    w->BeginBuild();
    Engine::GameObject& uiObject = w->CreateGameObject("UIManager");
    notice = &w->CreateGameObject("NoAds", &uiObject.GetTransform());
    ui = &uiObject.AddComponent<CoreUI::UIManager>();
    // Gives the UI manager the notice object that it shows when no video is available.
    // NoVideoAnswersFalseAtOnceAndShowsTheNotice watches the same object through the notice
    // pointer.
    ui->noadsGO = Engine::Ref<Engine::GameObject>(notice);
    w->EndBuild();
    front = &w->CreateGameObject("MediationManager").AddComponent<MediationManager>();
  }

  Sdk::AdMediation& Sdk() { return Sdk::AdMediation::Get(); }
  /// Runs until the mediation start-up is done and a video has loaded.
  bool RunUntilVideo() {
    return w.RunUntil([] { return Sdk::AdMediation::Get().IsRewardedVideoAvailable(); }, 3.0);
  }
  /// Runs until the mediation start-up is done (whether or not a video loads).
  bool RunUntilInitialised() {
    // Both sides are needed: the front's own flag is set when it starts the SDK, and the SDK
    // reports itself initialised only some time later.
    return w.RunUntil([this] { return front->_rewardAd->_isInit && Sdk().IsInitialized(); }, 3.0);
  }
  // Each answer is appended, so the vector's length shows how often the callback ran. It is
  // captured by reference and must outlive the request.
  void Request(std::vector<bool>& into) {
    front->ShowRewarded([&into](bool success) { into.push_back(success); });
  }
  void Request() { Request(results); }
  /// Taps the video screen's close button where the player sees it; false when it is not shown.
  bool TapClose() {
    // The list is built anew at each call, so the button is found where it is at this moment, and
    // the tap takes the normal input path instead of calling the SDK.
    std::vector<Engine::UiDrawItem> items;
    Engine::UiDrawList::Build(items);
    const Engine::UiDrawItem* x = Engine::UiDrawList::FindText(items, "X");
    if (!x) return false;
    w.Tap(Engine::UiDrawList::Center(*x));
    return true;
  }
  bool RunUntilVideoEnded() {
    return w.RunUntil(
        [this] {
          // A visible close button is not enough, since closeButtonSeconds is shorter than
          // videoSeconds. The time left must have run out too, or a tap would close the video
          // early.
          return Sdk().IsShowing() && Sdk().SecondsLeft() <= 0.0 && Sdk().CloseButtonVisible();
        },
        3.0);
  }

  TestSupport::HeadlessWorld w;
  CoreUI::UIManager* ui = nullptr;
  Engine::GameObject* notice = nullptr;
  MediationManager* front = nullptr;
  std::vector<bool> results;
};

TEST(MediationManager, StartsTheSdkAQuarterSecondAfterStartUp) {
  TestSupport::LogCapture log;
  AdScene scene;
  // 0.2 seconds lies before the quarter second and the further 0.1 takes the clock to 0.3, just
  // past it.
  scene.w.RunFor(0.2);
  EXPECT_EQ(scene.Sdk().InitCalls(), 0);
  EXPECT_FALSE(scene.front->_rewardAd->_isInit);
  scene.w.RunFor(0.1);
  EXPECT_EQ(scene.Sdk().InitCalls(), 1);
  EXPECT_TRUE(scene.front->_rewardAd->_isInit);
  // The consent is optional, so comparing with a filled optional also fails when no consent was
  // ever passed on.
  EXPECT_EQ(scene.Sdk().Consent(), std::optional<bool>(true));
  EXPECT_EQ(scene.Sdk().MetaData("do_not_sell"), "false");
  EXPECT_EQ(scene.Sdk().MetaData("is_child_directed"), "false");
  EXPECT_TRUE(scene.Sdk().TracksNetworkState());
  EXPECT_EQ(scene.Sdk().AppKey(), Sdk::Settings::Current().mediation.appKey);
  EXPECT_EQ(log.Count("====> Quorvane SDK: Initialize Mediation"), 1);
  EXPECT_EQ(log.Count("====> Quorvane SDK: Initialize RewardedAds"), 1);
  ASSERT_TRUE(scene.RunUntilVideo());
  EXPECT_EQ(log.Count("====> Quorvane SDK: Init Mediation Completed"), 1);
  EXPECT_FALSE(log.Contains(Sdk::Settings::Current().mediation.appKey));  // the key stays secret
  EXPECT_EQ(AttributionEvents(), std::vector<std::string>{"af_rewarded_api_called"});
}

// Every order in which the SDK can end a show gives the caller exactly one answer.
TEST(MediationManager, CallbackCalledOnceWhateverTheOrderOfEvents) {
  const struct {
    RewardedBehaviour behaviour;
    bool pressClose;  // the player closes the video after its end
    bool expected;
  } cases[] = {
      {RewardedBehaviour::Ok, true, true},                 // reward, then close
      {RewardedBehaviour::RewardAfterClose, true, false},  // close, then reward
      {RewardedBehaviour::CloseEarly, false, false},       // closed before the end
      {RewardedBehaviour::ShowFails, false, false},        // show failed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Sdk::RewardedBehaviourName(c.behaviour)));
    AdScene scene(c.behaviour);
    std::vector<bool> states;
    // Records every change of the showing state. The list must end as exactly true, false, so a
    // repeated or missing notification fails the case.
    MediationManager::onAdsStateChange = [&states](bool showing) { states.push_back(showing); };
    ASSERT_TRUE(scene.RunUntilVideo());
    scene.Request();
    EXPECT_TRUE(scene.results.empty());  // never inside the call when a video is there
    EXPECT_TRUE(MediationManager::IsShowingAds());
    // In the other two cases the SDK ends the show by itself, so there is nothing to tap.
    if (c.pressClose) {
      ASSERT_TRUE(scene.RunUntilVideoEnded());
      ASSERT_TRUE(scene.TapClose());
    }
    // Long enough for a reward that arrives after the close. In the RewardAfterClose case the
    // answer is already false by then, and the late reward must not add a second one.
    scene.w.RunFor(1.5);
    EXPECT_EQ(scene.results, std::vector<bool>{c.expected});
    EXPECT_FALSE(MediationManager::IsShowingAds());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // The stored callback must be gone after the answer, or a later event could call it again.
    EXPECT_FALSE(static_cast<bool>(scene.front->_rewardAd->_callBack));
  }
}

TEST(MediationManager, RewardArrivesBeforeTheCloseButtonIsPressed) {
  AdScene scene;
  ASSERT_TRUE(scene.RunUntilVideo());
  scene.Request();
  ASSERT_TRUE(scene.RunUntilVideoEnded());
  scene.w.RunFrames(2);
  EXPECT_EQ(scene.results, std::vector<bool>{true});  // granted at the end of the video
  EXPECT_TRUE(MediationManager::IsShowingAds());      // still on screen until closed
  ASSERT_TRUE(scene.TapClose());
  scene.w.RunFrames(3);
  EXPECT_FALSE(MediationManager::IsShowingAds());
  EXPECT_EQ(scene.results, std::vector<bool>{true});
  const std::vector<std::string> events = AttributionEvents();
  EXPECT_EQ(events, (std::vector<std::string>{"af_rewarded_api_called", "af_rewarded_ad_eligible",
                                              "af_rewarded_ad_displayed"}));
}

TEST(MediationManager, TwoRequestsInARowOnlyTheSecondIsAnswered) {
  AdScene scene;
  ASSERT_TRUE(scene.RunUntilVideo());
  std::vector<bool> first;
  std::vector<bool> second;
  scene.Request(first);
  scene.w.RunFrames(2);
  scene.Request(second);  // the video on screen used up the loaded one
  ASSERT_TRUE(scene.RunUntilVideoEnded());
  ASSERT_TRUE(scene.TapClose());
  scene.w.RunFor(1.0);
  // The second request replaces the first one's callback, so the first caller never hears back.
  // The second is told false because no other video is loaded, and the reward of the video on
  // screen does not add a true.
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<bool>{false});
}

TEST(MediationManager, NoVideoAnswersFalseAtOnceAndShowsTheNotice) {
  TestSupport::LogCapture log;
  AdScene scene(RewardedBehaviour::None);
  ASSERT_TRUE(scene.RunUntilInitialised());
  scene.w.RunFor(1.0);
  // The notice starts out hidden, so finding it active after the request shows that the request
  // brought it up.
  EXPECT_FALSE(scene.notice->ActiveSelf());
  scene.Request();
  EXPECT_EQ(scene.results, std::vector<bool>{false});  // before ShowRewarded returned
  EXPECT_EQ(log.Count("====> Quorvane SDK: Rewarded Ad not ready"), 1);
  EXPECT_TRUE(scene.notice->ActiveSelf());
  EXPECT_FALSE(MediationManager::IsShowingAds());
  // Running on shows that no delayed second answer follows the immediate one.
  scene.w.RunFor(1.5);
  EXPECT_EQ(scene.results, std::vector<bool>{false});
  // The front turns the request down itself, without asking the SDK to show anything.
  EXPECT_TRUE(scene.Sdk().ShowRequests().empty());
}

TEST(MediationManager, RequestBeforeTheMediationStartIsDropped) {
  AdScene scene;
  // One frame is well before the quarter second after which the mediation starts. The request is
  // not kept for later: even with a video loaded and a second more, no answer comes.
  scene.w.RunFrames(1);
  scene.Request();
  ASSERT_TRUE(scene.RunUntilVideo());
  scene.w.RunFor(1.0);
  EXPECT_TRUE(scene.results.empty());
  EXPECT_TRUE(AttributionEvents() == std::vector<std::string>{"af_rewarded_api_called"});
}

TEST(MediationManager, ImpressionsWaitForAnalyticsAndAreSentOnceInOrder) {
  AdScene scene;
  // This has no effect until the FirebaseManager is created further down. Up to then analytics
  // cannot be ready, so impressions have to wait.
  Sdk::Settings::Current().analytics.readySeconds = 0.1;
  ASSERT_TRUE(scene.RunUntilInitialised());
  Sdk::ImpressionData impression;
  impression.adUnit = "rewarded_video";
  impression.instanceName = "inst";
  impression.instanceId = "42";
  for (const char* network : {"net_a", "net_b", "net_c"}) {
    impression.adNetwork = network;
    // Only net_b has no revenue, so two of the three impressions are expected in both the queue
    // and the revenue records.
    impression.revenue = std::string(network) == "net_b" ? std::nullopt : std::optional(0.02);
    scene.Sdk().SimulateImpression(impression);
  }
  scene.w.RunFrames(3);
  // Queued for analytics (the one without revenue is not logged at all); revenue went out.
  EXPECT_EQ(scene.front->_listTempImpressionData.size(), 2u);
  const auto& revenue = Sdk::Attribution::Get().AdRevenue().Records();
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(std::get<std::string>(*Sdk::FindParam(revenue[0].params, "network")), "net_a");
  // The revenue record takes its ad_unit from the instance id "42", not from the adUnit field. The
  // analytics event below uses the instance name and puts adUnit under ad_format.
  EXPECT_EQ(std::get<std::string>(*Sdk::FindParam(revenue[0].params, "ad_unit")), "42");
  EXPECT_TRUE(Sdk::AnalyticsRemoteConfig::Get().Events().Records().empty());

  scene.w->CreateGameObject("FirebaseManager").AddComponent<QuorvaneSDK::FirebaseManager>();
  ASSERT_TRUE(scene.w.RunUntil([] { return QuorvaneSDK::FirebaseManager::IsReady(); }, 2.0));
  scene.w.RunFrames(2);
  // Other analytics events are filtered out. The pointers refer to the SDK's own records, so they
  // are used before the next impression adds another.
  std::vector<const Sdk::Record*> sent;
  for (const Sdk::Record& r : Sdk::AnalyticsRemoteConfig::Get().Events().Records()) {
    if (r.name == "ad_impression") sent.push_back(&r);
  }
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(scene.front->_listTempImpressionData.empty());
  // Vectors compare element by element, so the order of the parameters counts as well as their
  // names, types and values.
  const std::vector<Sdk::Param> expected{{"ad_platform", std::string("AdMediation")},
                                         {"ad_source", std::string("net_a")},
                                         {"ad_unit_name", std::string("inst")},
                                         {"ad_format", std::string("rewarded_video")},
                                         {"currency", std::string("USD")},
                                         {"value", 0.02}};
  EXPECT_EQ(sent[0]->params, expected);
  // The second event comes from net_c, which shows that the order was kept and net_b was left out.
  EXPECT_EQ(std::get<std::string>(*Sdk::FindParam(sent[1]->params, "ad_source")), "net_c");

  // From now on impressions go straight through.
  impression.adNetwork = "net_d";
  impression.revenue = 0.5;
  scene.Sdk().SimulateImpression(impression);
  // Two frames are enough for an impression to reach analytics once it is ready, and the queue
  // must stay empty.
  scene.w.RunFrames(2);
  EXPECT_EQ(Sdk::AnalyticsRemoteConfig::Get().Events().Records().back().name, "ad_impression");
  EXPECT_TRUE(scene.front->_listTempImpressionData.empty());
}

TEST(MediationManager, FocusIsPassedToTheSdk) {
  AdScene scene;
  scene.w.RunFrames(1);
  scene.w->SetFocus(false);
  // The SDK is told the opposite of the focus value: losing focus pauses it, and regaining focus
  // resumes it.
  EXPECT_TRUE(scene.Sdk().IsPaused());
  scene.w->SetFocus(true);
  EXPECT_FALSE(scene.Sdk().IsPaused());
}

TEST(MediationManager, InitAdsFormatFollowsTheRemoteSwitch) {
  AdScene scene;
  // The switch is read when InitAdsFormat is called, so a change takes effect only through the
  // call that follows. Turning it off and then on shows that neither state sticks.
  QuorvaneSDK::QV_Data::SetMediationEnableAd(false);
  scene.front->InitAdsFormat();
  EXPECT_FALSE(MediationManager::IsInitialize());
  QuorvaneSDK::QV_Data::SetMediationEnableAd(true);
  scene.front->InitAdsFormat();
  EXPECT_TRUE(MediationManager::IsInitialize());
}

}  // namespace
