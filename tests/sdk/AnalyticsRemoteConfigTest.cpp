#include "sdk/AnalyticsRemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "sdk/Settings.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/NonRegularFiles.h"

namespace {

using Sdk::DependencyCheck;
using Sdk::DependencyStatus;
using Sdk::FetchBehaviour;
using Sdk::FetchFailureReason;
using Sdk::LastFetchStatus;
using Sdk::ValueSource;

TEST(AnalyticsRemoteConfig, DependencyCheckReportsLaterOrNever) {
  struct Case {
    DependencyCheck check;
    std::optional<DependencyStatus> status;
  };
  // The empty status stands for a check that never calls back.
  for (const Case& c : {Case{DependencyCheck::Available, DependencyStatus::Available},
                        Case{DependencyCheck::Fails, DependencyStatus::UnavailableMissing},
                        Case{DependencyCheck::Never, std::nullopt}}) {
    TestSupport::HeadlessWorld w;
    Sdk::Settings::Current().analytics.dependencyCheck = c.check;
    Sdk::Settings::Current().analytics.readySeconds = 0.5;
    auto& service = Sdk::AnalyticsRemoteConfig::Get();
    std::optional<DependencyStatus> got;
    double at = 0.0;
    service.CheckAndFixDependencies([&](DependencyStatus s) {
      got = s;
      at = Engine::Time::realtimeSinceStartup();
    });
    // Just short of the 0.5 s answer time, to show that nothing arrives early; the 10 s after it
    // give a missing answer ample time to turn up.
    w.RunFor(0.45);
    EXPECT_FALSE(got.has_value());
    w.RunFor(10.0);
    EXPECT_EQ(got, c.status);
    if (got) {
      // The callback runs in the first frame at or after 0.5 s, so it may be up to one frame of
      // 1/60 s late. Comparing with 0.5 directly relies on the clock starting at zero with each
      // world.
      EXPECT_NEAR(at, 0.5, 1.0 / 60.0 + 1e-9);
    }
    // An empty optional never equals a status, so the check that gives no answer counts as not
    // available.
    const bool available = c.status == DependencyStatus::Available;
    EXPECT_EQ(service.IsAvailable(), available);
    EXPECT_EQ(service.DefaultApp() != nullptr, available);
    // An unanswered check stays pending for good, which leaves a count of one.
    EXPECT_EQ(service.PendingRequests(), c.status ? 0u : 1u);
  }
}

// A World whose remote document lives in a scratch content folder, with the in-code defaults of
// the game set.
class AnalyticsRemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sdk::Settings& s = Sdk::Settings::Current();
    // Both folders are set before any fetch. The data folder starts without a document, so the
    // first fetch of a test reads the one in assets unless the test writes an override.
    s.assetsDir = assets;
    s.dataDir = data;
    s.analytics.fetchSeconds = 0.2;
    s.analytics.throttleSeconds = 600.0;
    TestSupport::WriteFile(assets + "/sdk/remote_config.json",
                           R"({"rating_location": 2.9, "negative": -1.5, "rating_popup": false,
                  "title": "From assets", "gone": null})");
    // Only these two keys have defaults. "title" and "negative" exist only in the document, so
    // without a fetch they have no value of their own.
    service.SetDefaults({{"rating_popup", true}, {"rating_location", std::int64_t{2}}});
  }

  /// Fetch (cache expiry in seconds) then activate; returns the fetch information.
  Sdk::FetchInfo FetchAndActivate(double cacheExpiration = 0.0, bool* changed = nullptr) {
    std::optional<Sdk::FetchInfo> info;
    service.FetchAsync(cacheExpiration, [&info](const Sdk::FetchInfo& i) { info = i; });
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The 1 s limit leaves room for the 0.2 s fetch.
    EXPECT_TRUE(w.RunUntil([&] { return info.has_value(); }, 1.0));
    std::optional<bool> activated;
    // Activation follows whatever the fetch reported, so a failed fetch also shows what activating
    // afterwards does to the values.
    service.ActivateAsync([&activated](bool c) { activated = c; });
    EXPECT_TRUE(w.RunUntil([&] { return activated.has_value(); }, 1.0));
    if (changed) *changed = activated.value_or(false);
    return info.value_or(Sdk::FetchInfo{});
  }

  std::string assets = TestSupport::ScratchDir("sdk-remote-assets");
  std::string data = TestSupport::ScratchDir("sdk-remote-data");
  TestSupport::HeadlessWorld w;
  Sdk::AnalyticsRemoteConfig& service = Sdk::AnalyticsRemoteConfig::Get();
};

TEST_F(AnalyticsRemoteConfigTest, FetchOutcomesAndWhatReadsReturnAfterThem) {
  struct Case {
    FetchBehaviour behaviour;
    LastFetchStatus status;
    FetchFailureReason reason;
    ValueSource locationSource;
    double location;
  };
  // The order matters, as all cases use one service: the first three run before any success and
  // read the default 2.0, the fourth brings in 2.9, and the last shows that a failure does not
  // undo it.
  for (const Case& c : {
           Case{FetchBehaviour::Failure, LastFetchStatus::Failure, FetchFailureReason::Error,
                ValueSource::Default, 2.0},
           Case{FetchBehaviour::Throttled, LastFetchStatus::Failure, FetchFailureReason::Throttled,
                ValueSource::Default, 2.0},
           Case{FetchBehaviour::Pending, LastFetchStatus::Pending, FetchFailureReason::None,
                ValueSource::Default, 2.0},
           Case{FetchBehaviour::Success, LastFetchStatus::Success, FetchFailureReason::None,
                ValueSource::Remote, 2.9},
           // A later failure keeps the values fetched and activated before.
           Case{FetchBehaviour::Failure, LastFetchStatus::Failure, FetchFailureReason::Error,
                ValueSource::Remote, 2.9},
       }) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    Sdk::Settings::Current().analytics.fetch = c.behaviour;
    // Taken before the fetch, so the end of the throttling, 600 s after it, must lie at least 599
    // s past this point; the spare second allows for clock differences.
    const auto before = std::chrono::system_clock::now();
    const Sdk::FetchInfo info = FetchAndActivate();
    EXPECT_EQ(info.lastFetchStatus, c.status);
    EXPECT_EQ(info.lastFetchFailureReason, c.reason);
    if (c.reason == FetchFailureReason::Throttled) {
      EXPECT_GE(info.throttledEndTime, before + std::chrono::seconds(599));
    }
    const Sdk::ConfigValue location = service.GetValue("rating_location");
    EXPECT_EQ(location.Source(), c.locationSource);
    EXPECT_DOUBLE_EQ(location.DoubleValue(), c.location);
  }
  // These reads still see the document from the one successful fetch, though the last fetch
  // failed. The remote false for "rating_popup" wins over its default of true.
  EXPECT_DOUBLE_EQ(service.GetValue("negative").DoubleValue(), -1.5);
  EXPECT_FALSE(service.GetValue("rating_popup").BooleanValue());
  EXPECT_EQ(service.GetValue("rating_popup").Source(), ValueSource::Remote);
  EXPECT_EQ(service.GetValue("title").StringValue(), "From assets");
  // A null in the document counts as no value; with no default for the key either, the read is
  // static, the same as for a key nobody knows.
  EXPECT_EQ(service.GetValue("gone").Source(), ValueSource::Static);
  EXPECT_EQ(service.GetValue("never_heard_of").Source(), ValueSource::Static);
  EXPECT_EQ(service.GetValue("never_heard_of").LongValue(), 0);
  // One for each case: failed, throttled and pending fetches count as well.
  EXPECT_EQ(service.FetchCount(), 5);
  EXPECT_EQ(service.LastCacheExpiration(), 0.0);
}

TEST_F(AnalyticsRemoteConfigTest, TheDataFolderDocumentOverridesAndEditsShowAtTheNextFetch) {
  bool changed = false;
  FetchAndActivate(0.0, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(service.GetValue("title").StringValue(), "From assets");
  // An expiry of 0 makes the service read the document again, so the unchanged result comes from
  // equal content and not from the cache.
  FetchAndActivate(0.0, &changed);
  EXPECT_FALSE(changed);  // same document: nothing changed

  TestSupport::WriteFile(data + "/remote_config.json", R"({"title": "From the data folder"})");
  FetchAndActivate(0.0, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(service.GetValue("title").StringValue(), "From the data folder");
  // The override replaces the whole document: a key it lacks falls back to the default.
  EXPECT_EQ(service.GetValue("rating_location").Source(), ValueSource::Default);
  // The assets document says 2.9, but it is no longer consulted once the override exists, so the
  // default of 2 shows.
  EXPECT_EQ(service.GetValue("rating_location").LongValue(), 2);

  // Within the cache expiry the cached values are served without reading the document.
  TestSupport::WriteFile(data + "/remote_config.json", R"({"title": "Edited"})");
  // The last fetch was moments ago, far less than 3600 s, so the edit stays unseen until the next
  // call with an expiry of 0.
  FetchAndActivate(3600.0, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(service.GetValue("title").StringValue(), "From the data folder");
  FetchAndActivate(0.0, &changed);
  EXPECT_EQ(service.GetValue("title").StringValue(), "Edited");
}

TEST_F(AnalyticsRemoteConfigTest, ADamagedDocumentFailsTheFetchAndNamesTheFile) {
  // The text stops after the colon, so it cannot be parsed.
  TestSupport::WriteFile(data + "/remote_config.json", R"({"title": )");
  const int errorsBefore = Engine::Log::ErrorCount();
  const Sdk::FetchInfo info = FetchAndActivate();
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error);
  // Exactly one error is logged for the damaged document, and the assets document is not used in
  // its place: the next read gives the default.
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  EXPECT_NE(Engine::Log::LastProblem().find(data + "/remote_config.json"), std::string::npos);
  EXPECT_EQ(service.GetValue("rating_location").Source(), ValueSource::Default);
}

// A named pipe put where the override belongs (nothing ever writes to it) would freeze the first
// fetch; it fails that fetch instead, naming the file, and play goes on with the defaults.
TEST_F(AnalyticsRemoteConfigTest, ANamedPipeAsTheDocumentFailsTheFetchAtOnce) {
  TestSupport::MakeFifo(data + "/remote_config.json");
  const int errorsBefore = Engine::Log::ErrorCount();
  const Sdk::FetchInfo info =
      TestSupport::ReturnsOrExits("the fetch", [this] { return FetchAndActivate(); });
  EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  // Compares the whole message, so any change to its wording must be made here too.
  EXPECT_EQ(Engine::Log::LastProblem(),
            data + "/remote_config.json: a named pipe, not a regular file; the fetch fails");
  EXPECT_EQ(service.GetValue("rating_location").LongValue(), 2);
}

TEST(ConfigValue, TypedReadsOfRemoteTexts) {
  TestSupport::HeadlessWorld w;
  struct Case {
    const char* text;
    std::int64_t asLong;
    double asDouble;
    bool asBool;
  };
  // A text that is not a whole number reads as 0 and is not cut short: "2.9" gives 0, not 2. "1"
  // and "TRUE" are true, so case does not matter, while "42" is false although it is not zero.
  // "nan" parses in many number readers but must give 0 here.
  for (const Case& c :
       {Case{"42", 42, 42.0, false}, Case{"-7", -7, -7.0, false}, Case{"2.9", 0, 2.9, false},
        Case{"-1.5", 0, -1.5, false}, Case{"1", 1, 1.0, true}, Case{"TRUE", 0, 0.0, true},
        Case{"off", 0, 0.0, false}, Case{"nan", 0, 0.0, false}, Case{"", 0, 0.0, false}}) {
    SCOPED_TRACE(c.text);
    const Sdk::ConfigValue v(c.text, ValueSource::Remote);
    EXPECT_EQ(v.LongValue(), c.asLong);
    EXPECT_DOUBLE_EQ(v.DoubleValue(), c.asDouble);
    EXPECT_EQ(v.BooleanValue(), c.asBool);
    EXPECT_EQ(v.StringValue(), c.text);
  }
  // Counted after the loop, so that warnings from the conversions above do not matter.
  const int warningsBefore = Engine::Log::WarningCount();
  const Sdk::ConfigValue none;
  EXPECT_EQ(none.LongValue(), 0);
  EXPECT_FALSE(none.BooleanValue());
  EXPECT_EQ(Engine::Log::WarningCount(), warningsBefore);  // a static value is not a fault
}

TEST(AnalyticsRemoteConfig, EventsAndSessionTimeoutAreRecorded) {
  TestSupport::HeadlessWorld w;
  auto& service = Sdk::AnalyticsRemoteConfig::Get();
  service.SetSessionTimeoutDuration(30 * 60.0);
  service.LogEvent("session_2m");
  service.LogEvent("ad_impression", {{"value", 0.01}, {"currency", std::string("USD")}});
  EXPECT_EQ(service.SessionTimeoutSeconds(), 1800.0);
  const auto& records = service.Events().Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "session_2m");
  // Parameters keep the order in which they were given, so "currency" comes second.
  EXPECT_EQ(records[1].params[1].key, "currency");
}

}  // namespace
