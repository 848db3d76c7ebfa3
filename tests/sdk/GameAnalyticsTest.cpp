/*
 * Checks that initialisation reports its result through an event one frame after the call, never
 * inside it.
 */
#include "sdk/GameAnalytics.h"

#include <optional>

#include <gtest/gtest.h>

#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(GameAnalytics, InitResultArrivesLaterAndFailsWithoutKeys) {
  for (bool withKeys : {true, false}) {
    TestSupport::HeadlessWorld w;
    // Clearing one key before the call is enough to make initialisation report failure.
    if (!withKeys) Sdk::Settings::Current().gameAnalytics.secretKey.clear();
    auto& ga = Sdk::GameAnalytics::Get();
    std::optional<bool> result;
    ga.onInitialized.Add([&result](bool ok) { result = ok; });
    ga.Initialize();
    EXPECT_FALSE(result.has_value());
    w.RunFrames(1);
    EXPECT_EQ(result, withKeys);
    EXPECT_EQ(ga.IsInitialized(), withKeys);
  }
}

}  // namespace
