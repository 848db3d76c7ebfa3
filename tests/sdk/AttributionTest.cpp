#include "sdk/Attribution.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(Attribution, EventsWithValuesAndTheHost) {
  TestSupport::HeadlessWorld w;
  auto& attribution = Sdk::Attribution::Get();
  // An empty prefix gives the bare host name; a prefix such as "eu" is joined to it with a dot.
  attribution.SetHost("", Sdk::Settings::Current().attribution.hostName);
  EXPECT_EQ(attribution.Host(), Sdk::Settings::Current().attribution.hostName);
  attribution.SetHost("eu", "example.invalid");
  EXPECT_EQ(attribution.Host(), "eu.example.invalid");

  attribution.SendEvent("af_rewarded_ad_displayed");
  attribution.SendEvent("purchase", {{"b", "2"}, {"a", "1"}});
  const auto& events = attribution.Events().Records();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].params.empty());
  // The values were passed as b, a and are recorded as a, b, in key order.
  EXPECT_EQ(events[1].params,
            (std::vector<Sdk::Param>{{"a", std::string("1")}, {"b", std::string("2")}}));
}

TEST(Attribution, RevenueBeforeTheModuleStartedIsKeptWithOneWarning) {
  TestSupport::HeadlessWorld w;
  auto& attribution = Sdk::Attribution::Get();
  const int warningsBefore = Engine::Log::WarningCount();
  attribution.LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.01, "USD");
  attribution.LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.02, "USD");
  EXPECT_EQ(Engine::Log::WarningCount(), warningsBefore + 1);
  attribution.StartAdRevenue();
  attribution.LogAdRevenue("net", Sdk::MediationNetwork::AdMediation, 0.03, "USD");
  // The two early entries are kept beside the later one.
  EXPECT_EQ(attribution.AdRevenue().Records().size(), 3u);
}

}  // namespace
