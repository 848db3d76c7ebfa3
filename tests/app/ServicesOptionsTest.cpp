/*
 * Passes program options through App::ApplyServiceOptions to a headless World and reads the
 * outcome from Sdk::Settings::Current() and the World's platform. Those settings are reached
 * through a static call and not through the World, so each test applies its own options before it
 * looks at them. The tests fix which source wins: the content folder's settings document supplies
 * the values, a named ads behaviour replaces the rewarded one, and offline overrides that in turn.
 */
#include "app/ServicesOptions.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Sdk::RewardedBehaviour;

// Leaves ads and offline at their defaults, so each test sets just the options it is about.
App::Options BaseOptions() {
  App::Options o;
  o.dataDir = TestSupport::ScratchDir("services_options_data");
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  return o;
}

TEST(ServicesOptions, AdsOptionPicksTheRewardedBehaviour) {
  const struct {
    const char* ads;
    RewardedBehaviour behaviour;
  } cases[] = {{"ok", RewardedBehaviour::Ok},
               {"none", RewardedBehaviour::None},
               {"load-fail", RewardedBehaviour::LoadFails},
               {"fail", RewardedBehaviour::ShowFails},
               {"close-early", RewardedBehaviour::CloseEarly},
               {"reward-after-close", RewardedBehaviour::RewardAfterClose}};
  for (const auto& c : cases) {
    // A new World for each case keeps the platform state of one from reaching the next.
    TestSupport::HeadlessWorld w;
    App::Options o = BaseOptions();
    o.ads = c.ads;
    App::ApplyServiceOptions(o, *w);
    const Sdk::Settings& s = Sdk::Settings::Current();
    EXPECT_EQ(s.mediation.rewarded, c.behaviour) << c.ads;
    EXPECT_EQ(s.dataDir, o.dataDir);
    EXPECT_EQ(s.assetsDir, o.assetsDir);
    EXPECT_FALSE(s.mediation.appKey.empty());  // from the content folder's settings document
    EXPECT_NE(w->GetPlatform().InternetReachability(), Engine::NetworkReachability::NotReachable)
        << "not forced off without --offline";
  }
}

TEST(ServicesOptions, OfflineCutsReachabilityVideosAndFetches) {
  TestSupport::HeadlessWorld w;
  App::Options o = BaseOptions();
  // A working video is asked for by name, so the LoadFails expected below shows that offline wins
  // over the ads option.
  o.ads = "ok";
  o.offline = true;
  App::ApplyServiceOptions(o, *w);
  const Sdk::Settings& s = Sdk::Settings::Current();
  EXPECT_EQ(w->GetPlatform().InternetReachability(), Engine::NetworkReachability::NotReachable);
  EXPECT_EQ(s.mediation.rewarded, RewardedBehaviour::LoadFails);
  EXPECT_EQ(s.analytics.fetch, Sdk::FetchBehaviour::Failure);
}

TEST(ServicesOptions, AnotherContentFolderBringsItsSettingsAndAnEmptyAdsKeepsThem) {
  const std::string assets = TestSupport::ScratchDir("services_options_assets");
  std::filesystem::create_directories(assets + "/sdk");
  // The document names just two mediation members; it is still accepted, and both values must turn
  // up in the settings.
  std::ofstream(assets + "/sdk/settings.json")
      << R"({"mediation": {"appKey": "other-key-0123456789", "rewarded": "close-early"}})";
  TestSupport::HeadlessWorld w;
  App::Options o = BaseOptions();
  o.assetsDir = assets;
  o.ads = "";
  App::ApplyServiceOptions(o, *w);
  const Sdk::Settings& s = Sdk::Settings::Current();
  EXPECT_EQ(s.mediation.appKey, "other-key-0123456789");
  EXPECT_EQ(s.mediation.rewarded, RewardedBehaviour::CloseEarly);
  // The path is built from the content folder alone: no such file is created here.
  EXPECT_EQ(s.RemoteDocumentPath(), assets + "/sdk/remote_config.json");
}

TEST(ServicesOptions, UnsoundSettingsDocumentIsNotUsed) {
  const std::string assets = TestSupport::ScratchDir("services_options_bad");
  std::filesystem::create_directories(assets + "/sdk");
  // This is valid JSON with a negative length, so the refusal has to come from checking the value.
  std::ofstream(assets + "/sdk/settings.json") << R"({"mediation": {"videoSeconds": -1}})";
  TestSupport::HeadlessWorld w;
  App::Options o = BaseOptions();
  o.assetsDir = assets;
  App::ApplyServiceOptions(o, *w);
  const Sdk::Settings& s = Sdk::Settings::Current();
  // Compared with a default-constructed object and not a literal, so the test stays right when the
  // default changes.
  EXPECT_EQ(s.mediation.videoSeconds, Sdk::MediationSettings().videoSeconds);
  // Refusing the document does not undo the choice of folder: the settings still point to it.
  EXPECT_EQ(s.assetsDir, assets);
}

}  // namespace
