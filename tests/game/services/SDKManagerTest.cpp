/*
 * Checks which events SDKManager sends to the analytics and attribution services, and what it
 * starts there. The services keep records of what they were sent, and the tests compare those
 * records by name, count and parameters. Level events need analytics to be ready, so EventScene
 * builds the managers and offers a wait for that. Attribution events go out straight away through
 * a static call.
 */
#include "game/services/SDKManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/services/FirebaseManager.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Attribution.h"
#include "sdk/GameAnalytics.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using QuorvaneSDK::FirebaseManager;
using QuorvaneSDK::SDKManager;

// Keeps the order of the log, so back() is the name of the newest record.
std::vector<std::string> Names(const Sdk::RecordLog& log) {
  std::vector<std::string> names;
  for (const Sdk::Record& r : log.Records())
    names.push_back(r.name);
  return names;
}

// Analytics ready at once, so that level events show up in the service's records.
struct EventScene {
  EventScene() {
    // Set before the managers are added, so they start with no analytics delay.
    Sdk::Settings::Current().analytics.readySeconds = 0.0;
    sdk = &w->CreateGameObject("SDKManager").AddComponent<SDKManager>();
    w->CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
  }
  // Returns false when analytics is not ready within 2 s; the caller has to assert on it, since
  // level events sent too early would not show up in the records.
  bool RunUntilReady() {
    return w.RunUntil([] { return FirebaseManager::IsReady(); }, 2.0);
  }

  TestSupport::HeadlessWorld w;
  SDKManager* sdk = nullptr;
};

TEST(SDKManager, PaddedLevelHasAtLeastThreeDigits) {
  // Three is a minimum width, not a limit: 7 becomes "007", while 1234 keeps its four digits.
  const struct {
    int level;
    const char* text;
  } cases[] = {{1, "001"}, {7, "007"}, {42, "042"}, {100, "100"}, {1234, "1234"}};
  for (const auto& c : cases)
    EXPECT_EQ(SDKManager::PaddedLevel(c.level), c.text);
}

TEST(SDKManager, LevelEventsFollowTheirRanges) {
  EventScene scene;
  ASSERT_TRUE(scene.RunUntilReady());
  // Method pointers let one table drive all three senders. Start events cover levels 1 to 100 and
  // completed events 1 to 20, with both ends and the values just outside them tested; win events
  // stop after 100. The attribution names are not padded, so level 1 gives "completed_level_1"
  // beside "start_level_001".
  const struct {
    void (SDKManager::*push)(int);
    int level;
    const char* analytics;    // nullptr: nothing sent
    const char* attribution;  // nullptr: nothing sent
  } cases[] = {
      {&SDKManager::PushStartLevelFirebase, 1, "start_level_001", nullptr},
      {&SDKManager::PushStartLevelFirebase, 42, "start_level_042", nullptr},
      {&SDKManager::PushStartLevelFirebase, 100, "start_level_100", nullptr},
      {&SDKManager::PushStartLevelFirebase, 101, nullptr, nullptr},
      {&SDKManager::PushStartLevelFirebase, 0, nullptr, nullptr},
      {&SDKManager::PushWinLevelFirebase, 7, "win_level_007", nullptr},
      {&SDKManager::PushWinLevelFirebase, 100, "win_level_100", nullptr},
      {&SDKManager::PushWinLevelFirebase, 101, nullptr, nullptr},
      {&SDKManager::PushCompletedLevelAF, 1, nullptr, "completed_level_1"},
      {&SDKManager::PushCompletedLevelAF, 20, nullptr, "completed_level_20"},
      {&SDKManager::PushCompletedLevelAF, 21, nullptr, nullptr},
      {&SDKManager::PushCompletedLevelAF, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // All cases share one scene and the records pile up, so each case is measured against the
    // counts just before its call. Level 42 must add one analytics record and no attribution
    // record; level 101 must add neither.
    const std::size_t analyticsBefore = Sdk::AnalyticsRemoteConfig::Get().Events().Records().size();
    const std::size_t attributionBefore = Sdk::Attribution::Get().Events().Records().size();
    (scene.sdk->*c.push)(c.level);
    const std::vector<std::string> analytics = Names(Sdk::AnalyticsRemoteConfig::Get().Events());
    const std::vector<std::string> attribution = Names(Sdk::Attribution::Get().Events());
    EXPECT_EQ(analytics.size(), analyticsBefore + (c.analytics ? 1 : 0)) << c.level;
    EXPECT_EQ(attribution.size(), attributionBefore + (c.attribution ? 1 : 0)) << c.level;
    // When nothing was sent, the last name belongs to an earlier case or does not exist, so it is
    // compared only for an expected event.
    if (c.analytics) {
      EXPECT_EQ(analytics.back(), c.analytics);
    }
    if (c.attribution) {
      EXPECT_EQ(attribution.back(), c.attribution);
    }
  }
}

TEST(SDKManager, AttributionEventsGoOutAtOnceWithNoValues) {
  TestSupport::HeadlessWorld w;
  TestSupport::LogCapture log;
  // Needs no SDKManager component and no frame: the record is there when the call returns.
  SDKManager::PushAFEvent("af_rewarded_ad_eligible");
  const auto& records = Sdk::Attribution::Get().Events().Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "af_rewarded_ad_eligible");
  EXPECT_TRUE(records[0].params.empty());
  EXPECT_EQ(SDKManager::SentAFEvents(), std::vector<std::string>{"af_rewarded_ad_eligible"});
  EXPECT_EQ(log.Count("====> Quorvane SDK: af_sendEvent af_rewarded_ad_eligible"), 1);
}

TEST(SDKManager, StartsGameAnalyticsAndAdRevenueAndSetsTheHost) {
  // Opened before the scene so that messages logged while the managers are being added are
  // captured too.
  TestSupport::LogCapture log;
  EventScene scene;
  // The host is set as soon as the component is added, whereas game analytics is not initialised
  // until frames run: the call count is 0 here and 1 after two frames.
  EXPECT_EQ(Sdk::Attribution::Get().Host(), Sdk::Settings::Current().attribution.hostName);
  EXPECT_EQ(Sdk::GameAnalytics::Get().InitCalls(), 0);
  scene.w.RunFrames(2);
  EXPECT_EQ(Sdk::GameAnalytics::Get().InitCalls(), 1);
  EXPECT_TRUE(Sdk::GameAnalytics::Get().IsInitialized());
  EXPECT_TRUE(Sdk::Attribution::Get().IsAdRevenueStarted());
  EXPECT_TRUE(log.Find("====> Quorvane SDK: Game analytics SDK started"));
  EXPECT_TRUE(log.Find("====> Quorvane SDK: Attribution ad revenue module started"));
  const Sdk::Settings& s = Sdk::Settings::Current();
  // Neither key may appear in any captured line, startup messages included.
  EXPECT_FALSE(log.Contains(s.gameAnalytics.secretKey));
  EXPECT_FALSE(log.Contains(s.attribution.devKey));
}

TEST(SDKManager, LogAFAdRevenueSendsOneRecord) {
  TestSupport::HeadlessWorld w;
  TestSupport::LogCapture log;
  auto& sdk = w->CreateGameObject("SDKManager").AddComponent<SDKManager>();
  sdk.LogAFAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.25, "USD", {{"ad_unit", "7"}});
  const auto& records = Sdk::Attribution::Get().AdRevenue().Records();
  ASSERT_EQ(records.size(), 1u);
  // The revenue has to be stored as a double, or std::get would not return it. 0.25 is exact in
  // binary, so plain equality works.
  EXPECT_EQ(std::get<double>(*Sdk::FindParam(records[0].params, "revenue")), 0.25);
  EXPECT_TRUE(log.Find("====> Quorvane SDK: Log ads revenue: NetworkName: net - NetworkType: "));
}

}  // namespace
