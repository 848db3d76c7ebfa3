#include "sdk/RecordLog.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Attribution.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"

namespace {

void AppendRaw(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

TEST(RecordLog, EventsAreJsonLinesThatOutliveTheStandIns) {
  const std::string dir = TestSupport::ScratchDir("sdk-records");
  {
    TestSupport::HeadlessWorld w;
    Sdk::Settings::Current().dataDir = dir;
    w.RunFrames(5);
    auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
    analytics.LogEvent("start_level_001");
    w.RunFrames(1);
    analytics.LogEvent(
        "ad_impression",
        {{"ad_source", std::string("net")}, {"count", std::int64_t{3}}, {"value", 0.5}});
    Sdk::Attribution::Get().SendEvent("completed_level_1");
    Sdk::Attribution::Get().LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.02, "USD",
                                         {{"ad_unit", "7"}});
  }
  // Another writer's line cut off by a crash, and a hand edit that is not JSON.
  AppendRaw(dir + "/events-analytics.jsonl", "{\"t\": 1.0, \"frame\": 3, \"na");
  {
    TestSupport::HeadlessWorld w;
    Sdk::Settings::Current().dataDir = dir;
    Sdk::AnalyticsRemoteConfig::Get().LogEvent("win_level_001");
  }
  AppendRaw(dir + "/events-analytics.jsonl", "not json at all\n");

  const int warningsBefore = Engine::Log::WarningCount();
  const Sdk::RecordFile analytics = Sdk::ReadRecords(dir + "/events-analytics.jsonl");
  EXPECT_EQ(analytics.damagedLines, 2);
  EXPECT_EQ(Engine::Log::WarningCount(), warningsBefore + 1);
  ASSERT_EQ(analytics.records.size(), 3u);
  EXPECT_EQ(analytics.records[0].name, "start_level_001");
  EXPECT_EQ(analytics.records[0].frame, 5);
  EXPECT_NEAR(analytics.records[0].t, 5.0 / 60.0, 1e-9);
  EXPECT_TRUE(analytics.records[0].params.empty());
  EXPECT_EQ(analytics.records[1].frame, 6);
  EXPECT_EQ(analytics.records[1].params,
            (std::vector<Sdk::Param>{
                {"ad_source", std::string("net")}, {"count", std::int64_t{3}}, {"value", 0.5}}));
  EXPECT_EQ(analytics.records[2].name, "win_level_001");  // appended after the broken tail

  const Sdk::RecordFile attribution = Sdk::ReadRecords(dir + "/events-attribution.jsonl");
  ASSERT_EQ(attribution.records.size(), 1u);
  EXPECT_EQ(attribution.records[0].name, "completed_level_1");
  const Sdk::RecordFile revenue = Sdk::ReadRecords(dir + "/ad-revenue.jsonl");
  ASSERT_EQ(revenue.records.size(), 1u);
  EXPECT_EQ(revenue.records[0].params,
            (std::vector<Sdk::Param>{{"network", std::string("net")},
                                     {"mediation_network", std::string("AdMediation")},
                                     {"revenue", 0.02},
                                     {"currency", std::string("USD")},
                                     {"ad_unit", std::string("7")}}));
}

TEST(RecordLog, EachRecordReachesTheFileBeforeTheCallReturns) {
  const std::string dir = TestSupport::ScratchDir("sdk-records-flush");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = dir;
  auto& attribution = Sdk::Attribution::Get();
  for (int i = 1; i <= 3; ++i) {
    attribution.SendEvent("af_rewarded_ad_eligible", {{"try", std::to_string(i)}});
    // Read while the stand-in still holds the file open: nothing is buffered in the process.
    EXPECT_EQ(Sdk::ReadRecords(dir + "/events-attribution.jsonl").records.size(),
              static_cast<std::size_t>(i));
  }
}

TEST(RecordLog, AFileThatCannotBeOpenedIsReportedOnceAndPlayGoesOn) {
  const std::string dir = TestSupport::ScratchDir("sdk-records-blocked");
  // The data folder is a plain file: nothing can be created inside it.
  const std::string blocked = dir + "/not-a-folder";
  AppendRaw(blocked, "x");
  TestSupport::HeadlessWorld w;
  Sdk::Settings::Current().dataDir = blocked;
  auto& analytics = Sdk::AnalyticsRemoteConfig::Get();
  const int errorsBefore = Engine::Log::ErrorCount();
  analytics.LogEvent("a");
  analytics.LogEvent("b");
  EXPECT_EQ(Engine::Log::ErrorCount(), errorsBefore + 1);
  EXPECT_EQ(analytics.Events().Records().size(), 2u);
  EXPECT_EQ(analytics.Events().FailedWrites(), 2);
}

}  // namespace
