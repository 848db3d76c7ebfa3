// Whole stretches of a run on the real track: pickups, the reload zone, the enemy block and the
// wall, with the hand steered by a simple rule.

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Transform.h"
#include "game/run/GunsMoverController.h"
#include "game/services/SDKManager.h"
#include "game/track/BlockModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using TrackTest::TrackFixture;

/// Steers the body into the better board of the sign-board pair just ahead (taken or not, so it
/// keeps its choice), else to the centre, where the level's loose bullets lie.
void Steer(TrackFixture& f) {
  Engine::Transform& body = *f.hand->colider;
  const glm::vec3 at = body.Position();
  float x = 0.0f;
  int best = -1;
  for (const Engine::Transform* board : f.Map().bulletBoards->Children()) {
    const float ahead = board->Position().z - at.z;
    if (ahead < -0.2f || ahead > 1.0f) continue;
    const int bullets =
        board->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>()->bullet;
    if (bullets > best) {
      best = bullets;
      x = board->Position().x;
    }
  }
  if (!f.hand->isBlockControl) body.SetPosition({std::clamp(x, -0.65f, 0.65f), at.y, at.z});
}

TEST(TrackRun, LevelOneFromStartToTheResult) {
  TrackFixture f;
  f.Data().SetMoney(0);
  f.hand->StartRun();
  const bool ended = f.w.RunUntil(
      [&] {
        Steer(f);
        return f.ui->resultRequestCount > 0;
      },
      120.0);
  ASSERT_TRUE(ended);
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  // Level 1: groups of 4, 4, 4 and 3 and the better boards (+15, +12) make 42 bullets: two guns.
  EXPECT_EQ(f.hand->totalBullets, 42);
  EXPECT_EQ(f.hand->gunIndex, 1);
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Win);
  EXPECT_EQ(f.ui->lastResultValue, 42);
  // Enemies' money was collected and blocks broke before the guns met a standing one.
  EXPECT_GT(f.Data().GetMoney(), 0);
  EXPECT_FALSE(f.hand->game_run);
  ASSERT_FALSE(QuorvaneSDK::SDKManager::SentAFEvents().empty());
  EXPECT_EQ(QuorvaneSDK::SDKManager::SentAFEvents().back(), "completed_level_1");
  // Shooting stopped: no shot is fired after the end.
  f.w.RunFor(1.5);
  int flying = 0;
  for (const Engine::Transform* b : f.hand->flyingBulletsTrans->Children())
    flying += b->GetGameObject().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(flying, 0);
}

TEST(TrackRun, HelicopterLevelEndsAtTheHelicopter) {
  TrackFixture f;
  f.Data().SetCurrentLevel(5);
  f.hand->Init();
  f.hand->StartRun();
  const bool ended = f.w.RunUntil(
      [&] {
        Steer(f);
        return f.ui->resultRequestCount > 0;
      },
      180.0);
  ASSERT_TRUE(ended);
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Win);
  // The helicopter sends no level event and the wall was never reached.
  EXPECT_TRUE(QuorvaneSDK::SDKManager::SentAFEvents().empty());
  EXPECT_LT(f.hand->colider->Position().z, f.Map().endRaceTrans->Position().z);
}

/// A copy of the built-in content whose wall is two lines of blocks that break at the first hit.
class WeakWallAssets {
 public:
  WeakWallAssets()
      : root_(std::filesystem::temp_directory_path() /
              ("talvrix-weak-wall-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    std::filesystem::copy(TestSupport::SourceDir() + "/assets", root_,
                          std::filesystem::copy_options::recursive);
    const std::string line =
        R"({"blocks": [{"type": "Green", "health": 1, "money": 2}, )"
        R"({"type": "Green", "health": 1, "money": 2}, {"type": "Green", "health": 1, "money": 2}]})";
    std::ofstream(root_ / "Wall.json")
        << R"({"firstLineZ": 1.0, "lineSpacing": 1.0, "lines": [)" << line << ", " << line << "]}";
  }
  ~WeakWallAssets() { std::filesystem::remove_all(root_); }
  WeakWallAssets(const WeakWallAssets&) = delete;
  WeakWallAssets& operator=(const WeakWallAssets&) = delete;
  [[nodiscard]] std::string Root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

TEST(TrackRun, BreakingThroughTheWholeWallEndsTheRunWithAWin) {
  WeakWallAssets assets;
  TrackFixture f(assets.Root());
  ASSERT_EQ(f.Map().blockLines.size(), 2u);
  f.hand->StartRun();
  const bool ended = f.w.RunUntil(
      [&] {
        Steer(f);
        return f.ui->resultRequestCount > 0;
      },
      120.0);
  ASSERT_TRUE(ended) << "the guns broke through the wall and ran on";
  // The two guns broke the middle block of each line and went past the wall.
  for (const auto& line : f.Map().blockLines) {
    EXPECT_EQ(line->GetChild(1).GetGameObject().GetComponent<GamePlay::BlockModel>()->_heal, 0);
  }
  EXPECT_EQ(f.ui->lastResultScreen, CoreUI::UIManager::ResultScreen::Win);
  EXPECT_EQ(f.ui->lastResultValue, 42);
  EXPECT_EQ(f.Data().GetHighscoreBlock(), 1);
  EXPECT_FALSE(f.hand->game_run);
  EXPECT_TRUE(f.hand->isBlockControl);
  // One end, one event, however long the row then stands past the wall.
  const glm::vec3 stopped = f.hand->colider->Position();
  f.w.RunFor(1.5);
  EXPECT_EQ(f.ui->resultRequestCount, 1);
  EXPECT_EQ(QuorvaneSDK::SDKManager::SentAFEvents(), std::vector<std::string>{"completed_level_1"});
  EXPECT_EQ(f.hand->colider->Position(), stopped);
  int flying = 0;
  for (const Engine::Transform* b : f.hand->flyingBulletsTrans->Children())
    flying += b->GetGameObject().ActiveSelf() ? 1 : 0;
  EXPECT_EQ(flying, 0);
}

}  // namespace
