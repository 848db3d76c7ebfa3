/*
 * Checks the order in which a config value is looked up: the key must be listed in the registered
 * asset, then a value stored in Prefs wins over the asset's default. An unlisted key logs a
 * warning and reads as 0, false or nullopt. The fixture registers a small asset in its own
 * headless world before each test body, while the plain tests do without that asset. The last two
 * tests cover the conversions and the prefixed logging in QV_Utils.
 */
#include "game/services/QV_Data.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/services/FirebaseManager.h"
#include "game/services/QV_Utils.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using QuorvaneSDK::DATA_TYPE;
using QuorvaneSDK::QV_Data;
using QuorvaneSDK::QV_RemoteConfig;
using QuorvaneSDK::QV_Utils;

class QV_DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_RemoteConfig asset;
    asset._data = {{"rating_popup", DATA_TYPE::BOOLEAN, "TRUE"},
                   {"rating_location", DATA_TYPE::NUMBER, "2"},
                   {"title", DATA_TYPE::STRING, "Talvrix"}};
    // Reads look the asset up under PATH, so it has to be registered before the first Get call of
    // a test body.
    w->Resources().RegisterData(QV_RemoteConfig::PATH, asset);
  }
  TestSupport::HeadlessWorld w;
};

TEST_F(QV_DataTest, FreshInstallReadsTheAssetDefaults) {
  EXPECT_EQ(QV_Data::GetIntData("rating_location"), 2);
  EXPECT_TRUE(QV_Data::GetBoolData("rating_popup"));  // "TRUE": any case
  EXPECT_EQ(QV_Data::GetStringData("title"), "Talvrix");
}

TEST_F(QV_DataTest, StoredValuesWinAndOnlyOneIsTrue) {
  Engine::Prefs::SetInt("rating_location", 9);
  Engine::Prefs::SetString("title", "remote");
  EXPECT_EQ(QV_Data::GetIntData("rating_location"), 9);
  EXPECT_EQ(QV_Data::GetStringData("title"), "remote");
  // A stored boolean is true for exactly 1. The usual C++ rule that any non-zero int is true does
  // not hold, so 2 and -1 read as false.
  const struct {
    int stored;
    bool read;
  } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    Engine::Prefs::SetInt("rating_popup", c.stored);
    EXPECT_EQ(QV_Data::GetBoolData("rating_popup"), c.read) << c.stored;
  }
}

TEST_F(QV_DataTest, KeyMissingFromTheAssetWarnsAndReadsAsNothing) {
  Engine::Prefs::SetInt("not_listed", 5);  // a stored value does not make it listed
  // The warning count is cumulative, so the test keeps a baseline. Each of the three failed reads
  // below adds one warning, which gives the difference of 3.
  const int warnings = Engine::Log::WarningCount();
  EXPECT_EQ(QV_Data::GetIntData("not_listed"), 0);
  EXPECT_EQ(Engine::Log::LastProblem(),
            "====> Quorvane SDK: Fetching Remote Config Data Key not_listed not found!");
  EXPECT_FALSE(QV_Data::GetBoolData("Rating_Popup"));  // names are case-sensitive
  EXPECT_EQ(QV_Data::GetStringData("nothing"), std::nullopt);
  EXPECT_EQ(Engine::Log::WarningCount() - warnings, 3);
}

TEST(QV_Data, EveryReadWarnsAndReturnsNothing) {
  // No asset is registered here. The three reads share a single "not set" message, but each adds
  // its own "not found" line: one for rating_location and two for rating_popup.
  TestSupport::HeadlessWorld w;
  TestSupport::LogCapture log;
  EXPECT_EQ(QV_Data::GetIntData("rating_location"), 0);
  EXPECT_FALSE(QV_Data::GetBoolData("rating_popup"));
  EXPECT_EQ(QV_Data::GetStringData("rating_popup"), std::nullopt);
  EXPECT_EQ(log.Count("====> Quorvane SDK: Remote Config not set"), 1);
  EXPECT_EQ(
      log.Count("====> Quorvane SDK: Fetching Remote Config Data Key rating_location not found!"),
      1);
  EXPECT_EQ(
      log.Count("====> Quorvane SDK: Fetching Remote Config Data Key rating_popup not found!"), 2);
}

TEST_F(QV_DataTest, MediationEnableAdDefaultsToOnAndStoresOneOrZero) {
  // The fixture's asset does not list mediation_enable_ad and nothing is stored yet, so the true
  // comes from the method's own default.
  EXPECT_TRUE(QV_Data::MediationEnableAd());
  QV_Data::SetMediationEnableAd(false);
  // The fallback 7 can be neither stored form, so reading 0 proves that the setter wrote the key.
  EXPECT_EQ(Engine::Prefs::GetInt("mediation_enable_ad", 7), 0);
  EXPECT_FALSE(QV_Data::MediationEnableAd());
  Engine::Prefs::SetInt("mediation_enable_ad", 2);
  EXPECT_FALSE(QV_Data::MediationEnableAd());
  QV_Data::SetMediationEnableAd(true);
  EXPECT_EQ(Engine::Prefs::GetInt("mediation_enable_ad", 7), 1);
}

TEST(QV_Utils, Conversions) {
  // Only the letter case is ignored. Blanks are not trimmed, and "1" or "yes" do not count as
  // true.
  const struct {
    const char* text;
    bool value;
  } texts[] = {{"true", true},   {"TRUE", true}, {"True", true}, {" true", false},
               {"true ", false}, {"1", false},   {"yes", false}, {"", false}};
  for (const auto& c : texts)
    EXPECT_EQ(QV_Utils::StringToBool(c.text), c.value) << '"' << c.text << '"';
  EXPECT_TRUE(QV_Utils::IntToBool(1));
  EXPECT_FALSE(QV_Utils::IntToBool(2));
  EXPECT_FALSE(QV_Utils::IntToBool(0));
  EXPECT_EQ(QV_Utils::BoolToInt(true), 1);
  EXPECT_EQ(QV_Utils::BoolToInt(false), 0);
}

TEST(QV_Utils, LogPrefixesAndPicksTheLevel) {
  TestSupport::LogCapture log;
  QV_Utils::Log("w", QuorvaneSDK::LogType::Warning);
  QV_Utils::Log("i", QuorvaneSDK::LogType::Info);
  QV_Utils::Log("e", QuorvaneSDK::LogType::Error);
  // A fatal check, because the lines below index entries 0 to 2.
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0].text, "====> Quorvane SDK: w");
  EXPECT_EQ(log.Lines()[0].level, spdlog::level::warn);
  EXPECT_EQ(log.Lines()[1].text, "====> Quorvane SDK: i");
  EXPECT_EQ(log.Lines()[1].level, spdlog::level::info);
  EXPECT_EQ(log.Lines()[2].text, "====> Quorvane SDK: e");
  EXPECT_EQ(log.Lines()[2].level, spdlog::level::err);
}

}  // namespace
