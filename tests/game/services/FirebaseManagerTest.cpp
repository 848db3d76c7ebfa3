/*
 * Checks the start-up of the analytics manager and what hangs on it: queued events, the copy of
 * remote values into the preferences, and the timed session events. The fixture writes a remote
 * document and registers an asset with the variables' names, types and defaults. A test adjusts
 * the SDK settings, creates the manager and then steps simulated time until it is ready or the
 * copy is done. Results are read from the SDK's own records, the preferences and the captured log.
 * Tests outside the fixture build their own world because they need another asset or none.
 */
#include "game/services/FirebaseManager.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/services/QV_Data.h"
#include "game/services/SDKManager.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using QuorvaneSDK::DATA_TYPE;
using QuorvaneSDK::FirebaseManager;
using QuorvaneSDK::QV_Data;
using QuorvaneSDK::QV_RemoteConfig;

// Names come in the order the SDK recorded the events, so comparing the whole list also checks the
// order and finds duplicates.
std::vector<std::string> EventNames() {
  std::vector<std::string> names;
  for (const Sdk::Record& r : Sdk::AnalyticsRemoteConfig::Get().Events().Records())
    names.push_back(r.name);
  return names;
}

// A World with a remote document in its data folder and an asset listing the variables.
class FirebaseManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sdk::Settings& s = Sdk::Settings::Current();
    // The running test's name goes into the directory name, so no two tests of the fixture share a
    // remote document.
    s.dataDir = TestSupport::ScratchDir(
        std::string("firebase_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Half a second leaves a window in which events can be queued before the service is ready.
    s.analytics.readySeconds = 0.5;
    s.analytics.fetchSeconds = 0.2;
    WriteRemote(R"({"rating_popup": false, "rating_location": 2.9, "neg_number": -1.5,
                    "greeting": "hello"})");
    QV_RemoteConfig asset;
    // The defaults mostly differ from the remote values, which tells the two sources apart:
    // neg_number is 7 here and -1.5 remotely. The exception is rating_location, which ends as 2
    // from either one.
    asset._data = {{"rating_popup", DATA_TYPE::BOOLEAN, "true"},
                   {"rating_location", DATA_TYPE::NUMBER, "2"},
                   {"neg_number", DATA_TYPE::NUMBER, "7"},
                   {"greeting", DATA_TYPE::STRING, "hi"}};
    w->Resources().RegisterData(QV_RemoteConfig::PATH, asset);
  }

  void WriteRemote(const std::string& json) const {
    std::ofstream(Sdk::Settings::Current().dataDir + "/remote_config.json") << json;
  }
  FirebaseManager& Make() {
    return w->CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
  }
  // The copy is the last step of the start-up: both fetches and activations are done then.
  bool RunUntilCopied() {
    // Gives false when the copy has not happened within 5 seconds. The key rating_location marks
    // it as done, so this only works with an asset that lists that variable.
    return w.RunUntil(
        [] {
          return FirebaseManager::IsReady() &&
                 Sdk::AnalyticsRemoteConfig::Get().PendingRequests() == 0 &&
                 Sdk::AnalyticsRemoteConfig::Get().ActivateCount() >= 1 &&
                 Engine::Prefs::HasKey("rating_location");
        },
        5.0);
  }

  TestSupport::HeadlessWorld w;
};

TEST_F(FirebaseManagerTest, EventsQueuedBeforeReadyAreSentInOrderInTheFrameItBecomesReady) {
  FirebaseManager& firebase = Make();
  w.RunFrames(1);
  QuorvaneSDK::SDKManager::AddTrackingEvent("start_level_001");
  QuorvaneSDK::SDKManager::AddTrackingEvent("start_level_002");
  QuorvaneSDK::SDKManager::AddTrackingEvent("start_level_003");
  EXPECT_EQ(firebase._listTempEventFirebase.size(), 3u);
  // 0.3 seconds is short of the 0.5 seconds set in SetUp, so nothing may have been sent yet.
  w.RunFor(0.3);
  EXPECT_TRUE(EventNames().empty());
  ASSERT_TRUE(w.RunUntil([] { return FirebaseManager::IsReady(); }, 2.0));
  // RunUntil has just stopped on the condition, so this is the frame in which the manager became
  // ready. The records must carry the same number, which rules out sending one event per frame.
  const std::int64_t readyFrame = w->GetTime().frameCount;
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"start_level_001", "start_level_002", "start_level_003"}));
  for (const Sdk::Record& r : Sdk::AnalyticsRemoteConfig::Get().Events().Records())
    EXPECT_EQ(r.frame, readyFrame);
  EXPECT_TRUE(firebase._listTempEventFirebase.empty());

  firebase.LogEvent("win_level_001");  // straight through once ready
  EXPECT_EQ(EventNames().back(), "win_level_001");
  EXPECT_EQ(EventNames().size(), 4u);
}

TEST_F(FirebaseManagerTest, RemoteValuesAreCopiedIntoThePreferencesWithNumbersTruncated) {
  TestSupport::LogCapture log;
  Make();
  ASSERT_TRUE(RunUntilCopied());
  // The fallback of 99 matches no expected value, so a key that was never stored cannot pass as a
  // stored 0 or 2.
  EXPECT_EQ(Engine::Prefs::GetInt("rating_location", 99), 2);  // 2.9
  EXPECT_EQ(Engine::Prefs::GetInt("neg_number", 99), -1);      // -1.5, towards zero
  EXPECT_EQ(Engine::Prefs::GetInt("rating_popup", 99), 0);
  EXPECT_EQ(Engine::Prefs::GetString("greeting"), "hello");
  EXPECT_EQ(QV_Data::GetIntData("rating_location"), 2);
  EXPECT_FALSE(QV_Data::GetBoolData("rating_popup"));
  EXPECT_EQ(Engine::Prefs::GetString("greeting"), "hello");
  EXPECT_EQ(log.Count("Remote Config fetch success! variable: neg_number, value: -1, type Number"),
            1);
  EXPECT_EQ(
      log.Count("Remote Config fetch success! variable: rating_popup, value: false, type Boolean"),
      1);
  EXPECT_EQ(log.Count("Remote Config fetch success! variable: greeting, value: hello, type String"),
            1);
  EXPECT_EQ(log.Count("====> Quorvane SDK: Remote Config setup success"), 1);
  // The service counts two fetches further down, yet this line may appear only once, so just one
  // of the two announces itself.
  EXPECT_EQ(log.Count("Fetching data..."), 1);
  EXPECT_EQ(log.Count("==========> Get Remote Config"), 1);
  EXPECT_TRUE(log.Find("Remote data loaded and ready (last fetch time "));
  // Two fetches, both always fresh; the in-code defaults and the session timeout are set.
  const Sdk::AnalyticsRemoteConfig& service = Sdk::AnalyticsRemoteConfig::Get();
  EXPECT_EQ(service.FetchCount(), 2);
  EXPECT_EQ(service.LastCacheExpiration(), 0.0);
  EXPECT_EQ(service.SessionTimeoutSeconds(), 30.0 * 60.0);
}

// A remote value or variable name holding a line end and a fake log prefix stays on the line of
// the copy that logs it.
TEST_F(FirebaseManagerTest, RemoteTextsCannotForgeALogLine) {
  // In this raw string the \n is a JSON escape, which the JSON parser turns into a real line
  // break. The preference below must hold that real break, while the log must show a backslash
  // followed by an n.
  WriteRemote(R"({"rating_location": 2, "greeting": "hi\n[00:00:00.000] [error] forged"})");
  TestSupport::LogCapture log;
  Make();
  ASSERT_TRUE(RunUntilCopied());
  EXPECT_EQ(Engine::Prefs::GetString("greeting"), "hi\n[00:00:00.000] [error] forged");
  EXPECT_EQ(log.Count("Remote Config fetch success! variable: greeting, value: "
                      "hi\\n[00:00:00.000] [error] forged, type String"),
            1);
  // Counted over the whole log, so no other line may repeat the remote text either.
  EXPECT_EQ(log.CountContaining("forged"), 1);
  for (const TestSupport::LogCapture::Line& line : log.Lines())
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
}

TEST(FirebaseManager, NumberToIntTruncatesTowardsZeroAndStaysInRange) {
  // The values of 1e12 lie far outside an int, where a plain cast is undefined, so they have to
  // stop at the nearest limit. NaN has no nearest integer and becomes 0. The case of -0.9
  // separates truncation from rounding down, which would give -1.
  const struct {
    double in;
    int out;
  } cases[] = {{2.9, 2},          {-1.5, -1},         {0.0, 0},          {-0.9, 0},
               {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::nan(""), 0}, {7.0, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(FirebaseManager::NumberToInt(c.in), c.out) << c.in;
}

// Without a connection both fetches fail, and the copy stores the service's in-code defaults.
TEST_F(FirebaseManagerTest, FreshInstallOfflineStoresTheInCodeDefaults) {
  TestSupport::LogCapture log;
  // Set before the manager exists, so that its first fetch already runs without a connection.
  Sdk::Settings::Current().ApplyOffline();
  Make();
  ASSERT_TRUE(RunUntilCopied());
  // 1 is the asset's default "true". The remote document in the data folder says false, so a 0
  // here would mean that it had been read after all.
  EXPECT_EQ(Engine::Prefs::GetInt("rating_popup", 99), 1);
  EXPECT_EQ(Engine::Prefs::GetInt("rating_location", 99), 2);
  EXPECT_EQ(log.Count("Fetch failed for unknown reason"), 1);
}

TEST(FirebaseManager, OutcomesAreLoggedAndTheCopyFollowsAnyway) {
  const struct {
    Sdk::FetchBehaviour fetch;
    const char* line;
  } cases[] = {{Sdk::FetchBehaviour::Throttled, "Fetch throttled until "},
               {Sdk::FetchBehaviour::Pending, "Latest Fetch call still pending."}};
  // Each case gets a world of its own, so the preference key awaited below has to be written by
  // that case's manager.
  for (const auto& c : cases) {
    TestSupport::HeadlessWorld world;
    TestSupport::LogCapture log;
    Sdk::Settings::Current().analytics.readySeconds = 0.1;
    Sdk::Settings::Current().analytics.fetch = c.fetch;
    QuorvaneSDK::QV_RemoteConfig::RegisterDefault(world->Resources());
    world->CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
    // The key has to appear even though the fetch did not succeed, because the copy does not
    // depend on the outcome.
    ASSERT_TRUE(world.RunUntil([] { return Engine::Prefs::HasKey("rating_location"); }, 10.0));
    EXPECT_TRUE(log.Find(c.line)) << c.line;
    EXPECT_EQ(Engine::Prefs::GetInt("rating_location", 99), 2);
  }
}

TEST_F(FirebaseManagerTest, UnavailableServiceWarnsAndKeepsEventsQueued) {
  TestSupport::LogCapture log;
  Sdk::Settings::Current().analytics.dependencyCheck = Sdk::DependencyCheck::Fails;
  FirebaseManager& firebase = Make();
  bool attached = false;
  // The list is static and can be filled before or after the manager is created. The flag is
  // captured by reference and must outlive the last frame run here.
  FirebaseManager::onFirebaseInitSuccess->emplace_back([&attached] { attached = true; });
  firebase.LogEvent("start_level_001");
  // Four times the ready delay from SetUp, so a manager that merely became ready late would be
  // noticed.
  w.RunFor(2.0);
  EXPECT_FALSE(FirebaseManager::IsReady());
  EXPECT_FALSE(attached);
  EXPECT_TRUE(EventNames().empty());
  EXPECT_EQ(firebase._listTempEventFirebase, std::vector<std::string>{"start_level_001"});
  EXPECT_FALSE(Engine::Prefs::HasKey("rating_location"));
  const TestSupport::LogCapture::Line* warning =
      log.Find("====> Quorvane SDK: Could not resolve all analytics dependencies");
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->level, spdlog::level::warn);
}

TEST_F(FirebaseManagerTest, ReadyRunsTheAttachedActionsOnce) {
  int calls = 0;
  FirebaseManager::onFirebaseInitSuccess->emplace_back([&calls] { ++calls; });
  FirebaseManager::onFirebaseInitSuccess->emplace_back([&calls] { calls += 10; });
  Make();
  ASSERT_TRUE(RunUntilCopied());
  w.RunFor(0.5);
  // The two actions add 1 and 10, so the sum shows which ran and how often: a repeat of the first
  // would give 12, of the second 21.
  EXPECT_EQ(calls, 11);
}

TEST(FirebaseManager, MissingAssetWarnsAndTheCopyDoesNothing) {
  TestSupport::HeadlessWorld world;  // no asset registered
  TestSupport::LogCapture log;
  Sdk::Settings::Current().analytics.readySeconds = 0.1;
  world->CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
  // The preference key never appears without an asset, so the wait is on the second activation
  // instead, which precedes the copy.
  ASSERT_TRUE(
      world.RunUntil([] { return Sdk::AnalyticsRemoteConfig::Get().ActivateCount() >= 2; }, 5.0));
  // A few more frames let the copy that follows the activation run and log its warning.
  world.RunFrames(3);
  EXPECT_EQ(log.Count("====> Quorvane SDK: Remote Config not set"), 2);  // start-up and copy
  EXPECT_FALSE(Engine::Prefs::HasKey("rating_location"));
  EXPECT_EQ(QV_Data::GetIntData("rating_location"), 0);
}

TEST_F(FirebaseManagerTest, SessionEventsFollowTheTimersInGameTime) {
  // With no ready delay the session timers and the test's own clock start almost together, so the
  // margins of one second below are enough.
  Sdk::Settings::Current().analytics.readySeconds = 0.0;
  Make();
  ASSERT_TRUE(w.RunUntil([] { return FirebaseManager::IsReady(); }, 1.0));
  // The steps add up to 119, 121 and 301 seconds, which lie just before 120, just after it and
  // just after 300.
  w.RunFor(119.0);
  EXPECT_TRUE(EventNames().empty());  // leaving before two minutes sends none
  w.RunFor(2.0);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"session_2m"});
  w.RunFor(180.0);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"session_2m", "session_5m"}));
}

}  // namespace
