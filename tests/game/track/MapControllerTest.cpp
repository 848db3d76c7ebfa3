/*
 * Checks how a level record becomes a track: where bullet groups, sign boards, the sandbag, the
 * enemy block and the finish stand, and what is left after a rebuild or a clear. Each test gets
 * its own TrackFixture, hands a record to SetupMap, and in most cases runs a frame so that pending
 * destruction is done before children are counted. Groups and boards come out of the pools and go
 * back to them, so several tests count both the track's children and the pools'. Enemy layouts
 * with known row positions are registered as templates before the build that looks them up.
 */
#include "game/track/MapController.h"

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/data/LevelDocument.h"
#include "game/track/BlockModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "game/track/EnemyController.h"
#include "game/track/FreeBulletsController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::MapController;
using TrackTest::ShownChildren;
using TrackTest::TrackFixture;

/// "EnemyLevels/<number>": a container whose rows stand at `rowZ`, each holding an enemy.
void RegisterRows(Engine::World& world, int number, std::vector<float> rowZ) {
  // The callback runs later, when SetupMap instantiates the level, so it holds its own copy of
  // rowZ; a reference would dangle once this function returns.
  world.Resources().RegisterTemplate(
      "EnemyLevels/" + std::to_string(number),
      [rowZ](Engine::World& w, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& root = w.CreateGameObject("Level", parent);
        // The rows sit one level below the root, which is why the tests reach them through
        // GetChild(0) of the enemy block.
        Engine::GameObject& rows = w.CreateGameObject("Rows", &root.GetTransform());
        for (const float z : rowZ) {
          Engine::GameObject& row = w.CreateGameObject("Row", &rows.GetTransform());
          // The offsets 0.7 and 0.2 put the row off centre on purpose, so that the re-centring
          // check has something to correct.
          row.GetTransform().SetLocalPosition({0.7f, 0.2f, z});
          Engine::Resources::Instantiate(GamePlay::TrackScene::ENEMY, &row.GetTransform());
        }
        return root;
      });
}

// Local z of the live children, in child order. Destroyed objects can stay in the list until the
// world steps, so they are skipped.
std::vector<float> ChildZ(const Engine::Transform& parent) {
  std::vector<float> z;
  for (const Engine::Transform* child : parent.Children())
    if (!child->GetGameObject().IsDestroyed()) z.push_back(child->LocalPosition().z);
  return z;
}

// Takes the first live child, as a block destroyed by a rebuild may still be listed. Throwing when
// there is none fails the test with a clear message, where a reference to nothing could not be
// returned.
Engine::Transform& EnemyBlock(MapController& map) {
  for (Engine::Transform* child : map.enemiesTrans->Children())
    if (!child->GetGameObject().IsDestroyed()) return *child;
  throw std::runtime_error("no enemy block");
}

TEST(MapController, WorkedLayout) {
  TrackFixture f;
  // Level 900 ties this template to the record below; both must carry the same number.
  RegisterRows(f.World(), 900, {0.0f, 3.0f, 6.0f, 9.0f});
  // Ten lines: bullets, boards, then eight more bullet lines.
  auto data = TrackFixture::Record(900, {1, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 1, 2, 3},
                                   {0, 1, 2, 0, 1, 2, 0, 1, 2}, {5}, {9});
  f.Map().SetupMap(data);
  f.w.RunFrames(1);

  std::vector<float> groupZ = ChildZ(*f.Map().freeBullets);
  std::vector<float> boardZ = ChildZ(*f.Map().bulletBoards);
  // Lines start at z = 4 and stand 1.5 apart, whatever their kind. The boards use up the second
  // place, 5.5, so the second group stands at 7 and the tenth line at 4 + 9 * 1.5 = 17.5.
  EXPECT_EQ(groupZ,
            (std::vector<float>{4.0f, 7.0f, 8.5f, 10.0f, 11.5f, 13.0f, 14.5f, 16.0f, 17.5f}));
  EXPECT_EQ(boardZ, (std::vector<float>{5.5f, 5.5f}));
  // Ten lines end at 4 + 10 * 1.5 = 19; the sandbag stands 2 past that and the enemy block 4 past
  // the sandbag.
  EXPECT_FLOAT_EQ(f.Map().sandbagTrans->LocalPosition().z, 21.0f);
  const Engine::Transform& block = EnemyBlock(f.Map());
  EXPECT_FLOAT_EQ(block.LocalPosition().z, 25.0f);
  EXPECT_EQ(ChildZ(block.GetChild(0)), (std::vector<float>{0.0f, 3.0f, 6.0f, 9.0f}));
  // Rows are re-centred on the track.
  EXPECT_FLOAT_EQ(block.GetChild(0).GetChild(1).LocalPosition().x, 0.0f);
  // Same sum as in the next test: 12 after the last row (9 + 3), plus 3, plus 19 for the end of
  // the lines, plus 1, makes 35.
  EXPECT_FLOAT_EQ(f.Map().endRaceTrans->LocalPosition().z, 35.0f);
  EXPECT_TRUE(f.Map().reloadSignCol->IsEnabled());
  EXPECT_TRUE(f.Map().endRaceCol->IsEnabled());
  EXPECT_TRUE(f.hand->isSpawnMapCompleted);
}

TEST(MapController, RowsAreRespacedFromTheFirstRow) {
  TrackFixture f;
  RegisterRows(f.World(), 901, {2.0f, 2.5f, 9.0f});
  f.Map().SetupMap(TrackFixture::Record(901, {}, {}, {}));
  f.w.RunFrames(1);
  const Engine::Transform& block = EnemyBlock(f.Map());
  // Only the first row's own z counts. The others follow at steps of 3, so 2.5 becomes 5 and 9
  // becomes 8.
  EXPECT_EQ(ChildZ(block.GetChild(0)), (std::vector<float>{2.0f, 5.0f, 8.0f}));
  // a = 11 after the last row; E = 4.
  EXPECT_FLOAT_EQ(f.Map().endRaceTrans->LocalPosition().z, 11.0f + 3.0f + 4.0f + 1.0f);
}

TEST(MapController, EmptyRecordPlacesSandbagAndEnemyBlockOnly) {
  TrackFixture f;
  f.Map().SetupMap(TrackFixture::Record(1, {}, {}, {}));
  f.w.RunFrames(1);
  // With no lines the running position is still 4, which gives 4 + 2 = 6 for the sandbag and 6 + 4
  // = 10 for the block.
  EXPECT_FLOAT_EQ(f.Map().sandbagTrans->LocalPosition().z, 6.0f);
  EXPECT_FLOAT_EQ(EnemyBlock(f.Map()).LocalPosition().z, 10.0f);
  EXPECT_EQ(f.Map().freeBullets->ChildCount(), 0);
  EXPECT_EQ(f.Map().bulletBoards->ChildCount(), 0);
}

TEST(MapController, LanesAndCountersOfMixedLines) {
  TrackFixture f;
  // Two bullet lines of the same kind, a board line between, lanes 0, 1, 2 and 7.
  f.Map().SetupMap(TrackFixture::Record(1, {1, 1, 2, 1, 1}, {3, 3, 5, 2}, {0, 1, 2, 7}, {4}, {8}));
  f.w.RunFrames(1);
  const auto& groups = f.Map().freeBullets->Children();
  ASSERT_EQ(groups.size(), 4u);
  // Lanes 0 and 1 have their own x; 2 and 7 both land on the right at 0.6.
  const std::vector<float> xs = {-0.6f, 0.0f, 0.6f, 0.6f};
  const std::vector<std::size_t> sizes = {3, 3, 5, 2};
  for (std::size_t k = 0; k < groups.size(); ++k) {
    EXPECT_FLOAT_EQ(groups[k]->LocalPosition().x, xs[k]) << "group " << k;
    EXPECT_EQ(
        groups[k]->GetGameObject().GetComponent<GamePlay::FreeBulletsController>()->bullets.size(),
        sizes[k])
        << "group " << k;
    EXPECT_TRUE(groups[k]->GetGameObject().ActiveSelf());
  }
  // Both groups come from the pool of size three, which offers the same group again until it is
  // shown. The build must show the first before it asks for the second.
  EXPECT_NE(groups[0], groups[1]);
  // Third group but fourth line: 4 + 3 * 1.5 = 8.5. The board line between takes a place on the
  // track but no entry of ammoRoad or posRoad.
  EXPECT_FLOAT_EQ(groups[2]->LocalPosition().z, 8.5f);
  const auto& boards = f.Map().bulletBoards->Children();
  ASSERT_EQ(boards.size(), 2u);
  auto* left = boards[0]->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>();
  auto* right = boards[1]->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>();
  EXPECT_EQ(left->bullet, 4);
  EXPECT_EQ(left->myTxt->text, "+4");
  EXPECT_FLOAT_EQ(boards[0]->LocalPosition().x, -0.55f);
  EXPECT_EQ(right->bullet, 8);
  EXPECT_FLOAT_EQ(boards[1]->LocalPosition().x, 0.55f);
  EXPECT_FLOAT_EQ(boards[1]->LocalPosition().z, 7.0f);
}

TEST(MapController, RebuildLeavesOnlyTheSecondTrack) {
  TrackFixture f;
  const auto data = TrackFixture::Record(2, {1, 2, 1}, {4, 4}, {1, 1}, {3}, {6});
  f.Map().SetupMap(data);
  f.w.RunFrames(1);
  // Kept only to compare addresses; the object is gone after the second build, so it must not be
  // read through this pointer.
  const Engine::Transform* firstBlock = &EnemyBlock(f.Map());
  f.Map().SetupMap(data);
  f.w.RunFrames(1);
  EXPECT_EQ(f.Map().enemiesTrans->ChildCount(), 1);
  EXPECT_NE(&EnemyBlock(f.Map()), firstBlock);
  EXPECT_EQ(f.Map().freeBullets->ChildCount(), 2);
  EXPECT_EQ(f.Map().bulletBoards->ChildCount(), 2);
  // The first build's boards and groups went back: the pools still hold their full counts.
  EXPECT_EQ(f.Pools().bulletBoards->ChildCount(), 18);
  EXPECT_EQ(ShownChildren(*f.Pools().freeBullets[3]), 0);
  // Groups of four live at index 3: 10 less the 2 in use.
  EXPECT_EQ(f.Pools().freeBullets[3]->ChildCount(), 8);
}

TEST(MapController, ClearDestroysTakenGroupsAndTopsUpThePools) {
  TrackFixture f;
  f.Map().SetupMap(TrackFixture::Record(3, {1, 1}, {2, 2}, {1, 1}));
  f.w.RunFrames(1);
  auto* taken = f.Map()
                    .freeBullets->GetChild(0)
                    .GetGameObject()
                    .GetComponent<GamePlay::FreeBulletsController>();
  // Marks the group as picked up without a contact. ClearMap then destroys it, while the untouched
  // second group returns to its pool.
  taken->isCompleted = true;
  // The Ref turns false once its object is destroyed, so it can be tested after the frame where a
  // raw pointer could not.
  Engine::Ref<Engine::GameObject> takenGO(taken->GetGameObject());
  f.Map().ClearMap();
  f.w.RunFrames(1);
  EXPECT_FALSE(takenGO);
  EXPECT_EQ(f.Map().freeBullets->ChildCount(), 0);
  EXPECT_EQ(f.Map().enemiesTrans->ChildCount(), 0);
  EXPECT_FALSE(f.Map().reloadSignCol->IsEnabled());
  EXPECT_FALSE(f.Map().endRaceCol->IsEnabled());
  // For groups of two, at index 1, the count goes from 8 to 9 with the returned group, and the
  // top-up replaces the destroyed one to reach 10.
  for (std::size_t k = 0; k < f.Pools().freeBullets.size(); ++k)
    EXPECT_EQ(f.Pools().freeBullets[k]->ChildCount(), 10) << "kind " << k;
  EXPECT_EQ(f.Pools().bulletBoards->ChildCount(), 20);
}

TEST(MapController, WallAndHighScoreMarker) {
  TrackFixture f;
  // Set before the build, since the marker is checked against the track that SetupMap lays out
  // next.
  f.Data().SetHighscoreBlock(3);
  f.Map().SetupMap(TrackFixture::Record(1, {}, {}, {}));
  const auto& lines = f.Map().blockLines;
  ASSERT_GE(lines.size(), 15u);
  // A line's name and the index in its three blocks must both equal its place in blockLines,
  // counted from 0.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k]->GetGameObject().Name(), std::to_string(k));
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(
          lines[k]->GetChild(b).GetGameObject().GetComponent<GamePlay::BlockModel>()->myBlockIndex,
          static_cast<int>(k));
  }
  const glm::vec3 marker = f.Map().highscoreTrans->LocalPosition();
  EXPECT_FLOAT_EQ(marker.x, -1.3f);
  EXPECT_FLOAT_EQ(marker.z, lines[3]->LocalPosition().z + 1.3f);

  // A saved line beyond this wall (an older, longer wall) marks the last line instead of failing.
  f.Data().SetHighscoreBlock(500);
  f.Map().SetupMap(TrackFixture::Record(1, {}, {}, {}));
  EXPECT_FLOAT_EQ(f.Map().highscoreTrans->LocalPosition().z,
                  lines.back()->LocalPosition().z + 1.3f);
}

TEST(MapController, EveryLevelOfTheDocumentBuilds) {
  TrackFixture f;
  for (int level = 1; level <= f.Data().GetAmountFixedLevel(); ++level) {
    f.Map().SetupMap(f.Data().GetFixedLevelData(level));
    f.w.RunFrames(1);
    // An assertion, because EnemyBlock below needs a block. Exactly one also shows that the
    // previous level's block went away.
    ASSERT_EQ(f.Map().enemiesTrans->ChildCount(), 1) << "level " << level;
    EXPECT_GT(EnemyBlock(f.Map()).GetChild(0).ChildCount(), 0) << "level " << level;
  }
}

}  // namespace

namespace {

// A record as a designer writes it: any line kind other than 1 is a sign-board line, any lane
// other than 0 and 1 the right lane. The document takes it and the track builds it so.
TEST(MapController, DocumentLineKindFiveAndLaneSevenBuildAsBoardsAndRightLane) {
  TrackFixture f;
  std::ifstream shipped(TestSupport::SourceDir() + "/assets/levels.json");
  nlohmann::json doc = nlohmann::json::parse(shipped);
  // Starts from a complete shipped record and replaces only the lines, so the other fields stay as
  // the loader expects them.
  nlohmann::json& record = doc["level"]["1"];
  record["indexs"] = {1, 5, 1};
  record["ammoRoad"] = {3, 2};
  record["posRoad"] = {7, 1};
  record["boardLeft"] = {4};
  record["boardRight"] = {8};
  // Kept equal to the number of entries in indexs. Two of the three lines are of kind 1, hence two
  // entries each in ammoRoad and posRoad, and one pair of board values.
  record["totalLine"] = 3;
  DataCore::ConfigData data;
  std::string error;
  ASSERT_TRUE(DataCore::LevelDocument::Load(doc.dump(), data, error)) << error;

  f.Map().SetupMap(data.level.at("1"));
  f.w.RunFrames(1);
  const auto& groups = f.Map().freeBullets->Children();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_FLOAT_EQ(groups[0]->LocalPosition().x, 0.6f);
  EXPECT_FLOAT_EQ(groups[1]->LocalPosition().x, 0.0f);
  const auto& boards = f.Map().bulletBoards->Children();
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0]->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>()->bullet, 4);
  EXPECT_EQ(boards[1]->GetGameObject().GetComponent<GamePlay::BulletSignBoardModel>()->bullet, 8);
  // The board pair stands on the second line, between the two groups.
  EXPECT_GT(boards[0]->LocalPosition().z, groups[0]->LocalPosition().z);
  EXPECT_LT(boards[0]->LocalPosition().z, groups[1]->LocalPosition().z);
}

}  // namespace
