/*
 * Checks how settings documents load and how their contents appear in errors and logs. LoadText
 * takes the text and a name to put in messages, LoadDocument takes a path; both return false on a
 * fault and fill the error string. The tests compare whole messages, so a change of wording, field
 * path or the order of listed values must be made here too.
 */
#include "sdk/Settings.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "sdk/Attribution.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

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
  // Each message goes from the file to the dotted field path to what was expected; a document that
  // is no object has no field to name. The last case loads, which shows that 0 is a valid
  // readySeconds.
  for (const Case& c : {
           Case{R"({"mediation": {"videoSeconds": -1}})",
                "doc.json: field mediation.videoSeconds: expected a number of seconds >= 0"},
           Case{R"({"mediation": {"rewarded": "sometimes"}})",
                "doc.json: field mediation.rewarded: expected one of ok, none, load-fail, fail, "
                "close-early, reward-after-close"},
           Case{R"({"analytics": {"fetch": 3}})",
                "doc.json: field analytics.fetch: expected one of success, fail, throttled, "
                "pending"},
           Case{R"({"attribution": "host"})", "doc.json: field attribution: expected an object"},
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

// A key broken by a raw line end (a paste gone wrong) made the parse error quote the key. The
// error names the place and the reason only.
TEST(Settings, AParseErrorNeverQuotesTheDocument) {
  const std::string key = "K3yOfTheMediationSdk0123456789";
  const std::string path = TestSupport::ScratchDir("sdk-settings-secret") + "/settings.json";
  // The temporary stream closes at the end of this statement, so the file is complete when it is
  // loaded. On the document's third line, 15 characters come before the key and the key has 30,
  // which puts the raw line end at column 46.
  std::ofstream(path, std::ios::binary)
      << "{\n  \"mediation\": {\n    \"appKey\": \"" << key << "\n\"\n  }\n}\n";
  Sdk::Settings s;
  std::string error;
  EXPECT_FALSE(s.LoadDocument(path, error));
  EXPECT_EQ(error, path +
                       ": line 3, column 46: syntax error while parsing value - invalid string: "
                       "control character U+000A (LF) must be escaped to \\u000A or \\n");
  EXPECT_EQ(error.find(key.substr(0, 5)), std::string::npos) << error;
}

// Names and hosts from the settings document are logged as one line each, whatever they hold.
TEST(Settings, LoggedNamesAndHostsCannotForgeALine) {
  const std::string forged = "\n[00:00:00.000] [error] forged";
  TestSupport::LogCapture log;
  Sdk::Settings s;
  std::string error;
  // In this raw string \n and \t are JSON escapes, so the parsed names hold a real line end and a
  // real tab, which the log must write out as escapes again.
  ASSERT_TRUE(s.LoadText(R"({"store": {"appId\n[00:00:00.000] [error] forged": 1}, "x\ty": 2})",
                         "doc.json", error))
      << error;
  EXPECT_EQ(log.Count("doc.json: field store.appId\\n[00:00:00.000] [error] forged: unknown "
                      "setting; ignored"),
            1);
  EXPECT_EQ(log.Count("doc.json: field x\\ty: unknown settings section; ignored"), 1);

  TestSupport::HeadlessWorld w;
  Sdk::Attribution::Get().SetHost("", "hosts.example" + forged);
  EXPECT_EQ(log.Count("Attribution: host hosts.example\\n[00:00:00.000] [error] forged"), 1);
  EXPECT_EQ(log.CountContaining("forged"), 2);
}

TEST(Settings, CommandLineNamesOfTheBehaviours) {
  Sdk::RewardedBehaviour b = Sdk::RewardedBehaviour::Ok;
  for (const char* name :
       {"ok", "none", "load-fail", "fail", "close-early", "reward-after-close"}) {
    ASSERT_TRUE(Sdk::ParseRewardedBehaviour(name, b)) << name;
    EXPECT_EQ(Sdk::RewardedBehaviourName(b), name);
  }
  // Names are matched with their case.
  EXPECT_FALSE(Sdk::ParseRewardedBehaviour("OK", b));
}

TEST(Settings, SecretsAreMasked) {
  EXPECT_EQ(Sdk::MaskSecret("abcdefghijklmnopqrstuvwxyz012345"), "abcd\u2026(32 chars)");
  EXPECT_EQ(Sdk::MaskSecret("short-key"), "\u2026(9 chars)");
  EXPECT_EQ(Sdk::MaskSecret(""), "(empty)");
  // The first four characters are a, line end, b and escape; the control ones are written out, and
  // the length counts characters before escaping: 4 + 20 = 24.
  EXPECT_EQ(Sdk::MaskSecret("a\nb\x1b" + std::string(20, 'z')), "a\\nb\\x1B\u2026(24 chars)");
}

// Whole numbers too large for 64 signed bits once wrapped into small negative ones and passed
// the range checks.
TEST(Settings, HugeWholeNumbersAreRefusedNotWrapped) {
  std::string error;
  Sdk::Settings settings;
  // 4294967297 is 2^32 + 1, so cutting it to 32 bits would give 1, which looks like a proper
  // amount.
  EXPECT_FALSE(
      settings.LoadText(R"({"mediation": {"rewardAmount": 4294967297}})", "s.json", error));
  EXPECT_EQ(error, "s.json: field mediation.rewardAmount: expected an integer that fits 32 bits");
}

}  // namespace
