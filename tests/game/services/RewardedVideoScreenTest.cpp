/*
 * Drives the rewarded video screen from request to close and checks what it draws and what the
 * caller is told. The fixture shortens the ad timings, adds a MediationManager, waits until a
 * video is available and then picks up the screen. Each test calls ShowRewarded, lets frames pass,
 * reads the UI draw list and taps at positions found in it. The result callback must run once per
 * video: false when it is closed early, true when it has played to its end.
 */
#include "game/services/RewardedVideoScreen.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/UiDrawList.h"
#include "game/services/MediationManager.h"
#include "sdk/AdMediation.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

using QuorvaneSDK::RewardedVideoScreen;

// A snapshot of the UI at this moment. It has to be taken again after frames have run, and tests
// that go on to use a found item keep the list in a local variable.
std::vector<Engine::UiDrawItem> Drawn() {
  std::vector<Engine::UiDrawItem> items;
  Engine::UiDrawList::Build(items);
  return items;
}

class RewardedVideoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the MediationManager is added, so that its start already uses them. The video
    // lasts 2 s with the close button offered after 1 s, and both 0.1 s waits fit well within the
    // 3 s limit below.
    Sdk::MediationSettings& s = Sdk::Settings::Current().mediation;
    s.initSeconds = 0.1;
    s.videoLoadSeconds = 0.1;
    s.videoSeconds = 2.0;
    s.closeButtonSeconds = 1.0;
    front = &w->CreateGameObject("MediationManager").AddComponent<QuorvaneSDK::MediationManager>();
    ASSERT_TRUE(w.RunUntil([] { return Sdk::AdMediation::Get().IsRewardedVideoAvailable(); }, 3.0));
    screen = w->FindObjectOfType<RewardedVideoScreen>();
    ASSERT_TRUE(screen);  // the front makes it when the scene has none
  }
  TestSupport::HeadlessWorld w;
  QuorvaneSDK::MediationManager* front = nullptr;
  RewardedVideoScreen* screen = nullptr;
};

TEST_F(RewardedVideoScreenTest, ShowsTheVideoWithCountdownBarAndALateCloseButton) {
  EXPECT_FALSE(Engine::UiDrawList::FindText(Drawn(), RewardedVideoScreen::TITLE));
  std::vector<bool> results;
  front->ShowRewarded([&results](bool ok) { results.push_back(ok); });
  // Three frames are about 0.05 s, so roughly 1.95 s remain and the countdown shows "2". After a
  // further 1.1 s about 0.85 s remain, which shows as "1", and the close button's 1 s has passed.
  w.RunFrames(3);
  std::vector<Engine::UiDrawItem> items = Drawn();
  const Engine::UiDrawItem* title = Engine::UiDrawList::FindText(items, RewardedVideoScreen::TITLE);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->canvasSortOrder, RewardedVideoScreen::SORT_ORDER);
  EXPECT_TRUE(Engine::UiDrawList::FindText(items, "2"));
  EXPECT_FALSE(Engine::UiDrawList::FindText(items, "X"));  // not before the SDK offers it
  // Kept as a number because the bar itself changes as the video plays.
  const float earlyFill = screen->bar->FillAmount();

  w.RunFor(1.1);
  items = Drawn();
  EXPECT_TRUE(Engine::UiDrawList::FindText(items, "1"));
  EXPECT_GT(screen->bar->FillAmount(), earlyFill);
  const Engine::UiDrawItem* close = Engine::UiDrawList::FindText(items, "X");
  ASSERT_TRUE(close);
  EXPECT_TRUE(results.empty());

  // Closing half way: no reward, the screen goes away.
  w.Tap(Engine::UiDrawList::Center(*close));
  w.RunFrames(3);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(Engine::UiDrawList::FindText(Drawn(), RewardedVideoScreen::TITLE));
  EXPECT_FALSE(Sdk::AdMediation::Get().IsShowing());
}

TEST_F(RewardedVideoScreenTest, AtTheEndTheRewardIsShownAndTheBarIsFull) {
  std::vector<bool> results;
  front->ShowRewarded([&results](bool ok) { results.push_back(ok); });
  // Past the 2 s video, with the screen still open. The reward has already been reported by then,
  // and closing afterwards must not report a second result.
  w.RunFor(2.5);
  std::vector<Engine::UiDrawItem> items = Drawn();
  EXPECT_TRUE(Engine::UiDrawList::FindText(items, RewardedVideoScreen::ENDED_TEXT));
  EXPECT_FLOAT_EQ(screen->bar->FillAmount(), 1.0f);
  EXPECT_EQ(results, std::vector<bool>{true});
  const Engine::UiDrawItem* close = Engine::UiDrawList::FindText(items, "X");
  ASSERT_TRUE(close);
  w.Tap(Engine::UiDrawList::Center(*close));
  w.RunFrames(3);
  EXPECT_FALSE(QuorvaneSDK::MediationManager::IsShowingAds());
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(RewardedVideoScreenTest, TappingTheVideoIsAClickOnTheAd) {
  TestSupport::LogCapture log;
  front->ShowRewarded([](bool) {});
  w.RunFrames(3);
  const std::vector<Engine::UiDrawItem> items = Drawn();
  const Engine::UiDrawItem* title = Engine::UiDrawList::FindText(items, RewardedVideoScreen::TITLE);
  ASSERT_TRUE(title);
  // Moved 600 units from the title along y, so the tap lands on the video instead of the title
  // text.
  w.Tap(Engine::UiDrawList::Center(*title) + glm::vec2(0.0f, -600.0f));
  w.RunFrames(2);
  EXPECT_TRUE(log.Find("====> Quorvane SDK: RewardedVideoOnAdClickedEvent"));
}

}  // namespace
