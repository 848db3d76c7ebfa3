#include "sdk/Settings.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

namespace {

TEST(Settings, TheShippedDocumentLoadsWithPlaceholderKeys) {
  TestSupport::HeadlessWorld w;
  const Sdk::Settings& s = Sdk::Settings::Current();  // read from assets/sdk/settings.json
  EXPECT_FALSE(s.mediation.appKey.empty());
  EXPECT_FALSE(s.attribution.hostName.empty());
  EXPECT_FALSE(s.storeAppId.empty());
  EXPECT_EQ(s.mediation.rewarded, Sdk::RewardedBehaviour::Ok);
  EXPECT_DOUBLE_EQ(s.mediation.videoSeconds, 3.0);
}

TEST(Settings, AFaultNamesTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* error;  // empty: loads
  };
  for (const Case& c : {
           Case{R"({"mediation": {"videoSeconds": -1}})",
                "doc.json: mediation.videoSeconds: expected a number of seconds >= 0"},
           Case{R"({"mediation": {"rewarded": "sometimes"}})",
                "doc.json: mediation.rewarded: expected one of ok, none, load-fail, fail, "
                "close-early, reward-after-close"},
           Case{R"({"analytics": {"fetch": 3}})",
                "doc.json: analytics.fetch: expected one of success, fail, throttled, pending"},
           Case{R"({"attribution": "host"})", "doc.json: attribution: expected an object"},
           Case{R"([1, 2])", "doc.json: not a JSON object"},
           Case{R"({"analytics": {"fetch": "throttled", "readySeconds": 0}})", ""},
       }) {
    SCOPED_TRACE(c.text);
    Sdk::Settings s;
    std::string error;
    EXPECT_EQ(s.LoadText(c.text, "doc.json", error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
  }
}

TEST(Settings, CommandLineNamesOfTheBehaviours) {
  Sdk::RewardedBehaviour b = Sdk::RewardedBehaviour::Ok;
  for (const char* name :
       {"ok", "none", "load-fail", "fail", "close-early", "reward-after-close"}) {
    ASSERT_TRUE(Sdk::ParseRewardedBehaviour(name, b)) << name;
    EXPECT_EQ(Sdk::RewardedBehaviourName(b), name);
  }
  EXPECT_FALSE(Sdk::ParseRewardedBehaviour("OK", b));
}

TEST(Settings, SecretsAreMasked) {
  EXPECT_EQ(Sdk::MaskSecret("abcdefghijklmnopqrstuvwxyz012345"), "abcd\u2026(32 chars)");
  EXPECT_EQ(Sdk::MaskSecret("short-key"), "\u2026(9 chars)");
  EXPECT_EQ(Sdk::MaskSecret(""), "(empty)");
}

}  // namespace
