/*
 * Checks how enemy level and wall documents are read: the shipped ones must pass, and a broken one
 * must be refused with a message that names the file, the row or line and the field. Most cases
 * hand a JSON text straight to the parsers. One case goes through the registration of a whole
 * asset directory, where good and bad files lie side by side. The upper limit on health is also
 * recomputed from gun damage, so a change to the guns or to the board limits shows up here.
 */
#include "game/scene/TrackDocuments.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "game/scene/TrackScene.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using GamePlay::TrackDocuments;

TEST(TrackDocuments, ShippedContentIsSound) {
  std::string error;
  std::map<int, GamePlay::EnemyLevelDocument> levels;
  EXPECT_TRUE(TrackDocuments::ReadEnemyLevels(TestSupport::SourceDir() + "/assets", levels, error))
      << error;
  EXPECT_EQ(levels.size(), 50u);
  std::string text;
  // ASSERT is used from here on because the later steps index into what the earlier ones produced.
  ASSERT_TRUE(TrackDocuments::ReadFile(TestSupport::SourceDir() + "/assets/Wall.json", text));
  GamePlay::WallDocument wall;
  ASSERT_TRUE(TrackDocuments::ParseWall("Wall.json", text, wall, error)) << error;
  ASSERT_GE(wall.lines.size(), 15u);
  // Deeper lines are tougher and pay more.
  for (std::size_t k = 1; k < wall.lines.size(); ++k) {
    EXPECT_GT(wall.lines[k][0].health, wall.lines[k - 1][0].health);
    EXPECT_GT(wall.lines[k][0].money, wall.lines[k - 1][0].money);
  }
}

TEST(TrackDocuments, EnemyLevelFaultsNameRowAndField) {
  struct Case {
    const char* text;
    const char* fault;
  };
  const Case cases[] = {
      {R"({"rows": [{"kind": "enemy", "health": 0, "money": 3}]})",
       "EnemyLevels/7.json: row 0: field health: expected a whole number from 1"},
      {R"({"rows": [{"kind": "enemy", "health": 5}]})", "row 0: field money: missing"},
      {R"({"rows": [{"kind": "tank"}]})", "row 0: field kind: expected one of"},
      {R"({"rows": [{"kind": "board", "type": "Speed", "value": 3}]})", "row 0: field type"},
      {R"({"rows": [{"kind": "board", "type": "Damage", "value": 2.5}]})", "row 0: field value"},
      {R"({"rows": [{"kind": "apache"}, {"kind": "enemy", "health": 5, "money": 1}]})",
       "row 0: field kind: \"apache\" must be the last row"},
      {R"({"rows": [{"kind": "enemy", "x": 3, "health": 5, "money": 1}]})", "row 0: field x"},
      {R"({"rows": []})", "EnemyLevels/7.json: field rows: expected an array of 1 to 40, found 0"},
      {R"({"rows": [)", "EnemyLevels/7.json: line 1, column 11: "},
      // Tougher than five guns at the best upgrade wear down in ten seconds: the hand would be
      // punched back for minutes.
      {R"({"rows": [{"kind": "enemy", "health": 1000000, "money": 3}]})",
       "EnemyLevels/7.json: row 0: field health: expected a whole number from 1 to 563"},
      {R"({"rows": [{"kind": "board", "type": "Damage", "value": 901}]})",
       "row 0: field value: expected a whole number from -900 to 900, found 901"},
      // A fire-rate board at -300 would take the attack speed to 0 and stop the guns.
      {R"({"rows": [{"kind": "board", "type": "FireRate", "value": -300}]})",
       "row 0: field value: expected a whole number from -299 to 900, found -300"},
  };
  for (const Case& c : cases) {
    GamePlay::EnemyLevelDocument doc;
    std::string error;
    EXPECT_FALSE(TrackDocuments::ParseEnemyLevel("EnemyLevels/7.json", c.text, doc, error))
        << c.text;
    // The expected text is matched as a part of the message, so a case can give just its telling
    // piece: "from 1 to 563" also matches the full bound of 563822.
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " gave: " << error;
    // A refused document must leave no rows behind, not even the good ones. The apache case has a
    // valid second row and still has to end up empty.
    EXPECT_TRUE(doc.rows.empty());
  }
}

TEST(TrackDocuments, ToughnessBoundIsWhatFiveGunsDealAtTheBestUpgrade) {
  // 4 x ((10 + 900) / 0.6 + (15 + 900) / 0.18 + (20 + 900) / 0.36 + (25 + 900) / 0.25
  //      + (30 + 900) / 0.75) damage a second, for ten seconds.
  EXPECT_EQ(TrackDocuments::MAX_BOARD_VALUE, 900);
  // Without any upgrade the sum is 10 / 0.6 + 15 / 0.18 + 20 / 0.36 + 25 / 0.25 + 30 / 0.75, about
  // 16.7 + 83.3 + 55.6 + 100 + 40 = 295.6. The second argument is the attack speed factor, here 1.
  EXPECT_NEAR(GamePlay::FiveGunDamagePerSecond(0, 1.0f), 295.6, 0.1);
  // The best fire-rate board gives the factor 4, as 1 + 900 / 300. The five guns with 900 added
  // damage sum to about 14095.56, and four times that is 56382.2.
  EXPECT_NEAR(TrackDocuments::BEST_FIVE_GUN_DAMAGE_PER_SECOND, 56382.2, 0.1);
  // Ten seconds at 56382.2 make 563822.2, and the fraction is dropped.
  EXPECT_EQ(TrackDocuments::MAX_HEALTH, 563822);
  // Each value sits exactly on a limit, which shows that the limits themselves are allowed. At
  // -299 the fire rate still keeps 1/300 of its speed, while -300 would leave none.
  const char* atTheBound = R"({"rows": [{"kind": "enemy", "health": 563822, "money": 3},
      {"kind": "board", "type": "FireRate", "value": -299},
      {"kind": "board", "type": "Damage", "value": 900},
      {"kind": "board", "type": "Damage", "value": -900}]})";
  GamePlay::EnemyLevelDocument doc;
  std::string error;
  EXPECT_TRUE(TrackDocuments::ParseEnemyLevel("EnemyLevels/7.json", atTheBound, doc, error))
      << error;
}

TEST(TrackDocuments, WallFaultsNameLineBlockAndField) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // One valid block, reused to assemble the texts below so that each differs from a sound wall in
  // a single point. A line needs three blocks.
  const char* good = R"({"type": "Red", "health": 5, "money": 1})";
  const std::string two =
      std::string(R"({"firstLineZ": 1, "lineSpacing": 1, "lines": [{"blocks": [)") + good + "," +
      good + "]}]}";
  const std::string badType =
      std::string(R"({"firstLineZ": 1, "lineSpacing": 1, "lines": [{"blocks": [)") + good + "," +
      good + R"(, {"type": "Blue", "health": 5, "money": 1}]}]})";
  const std::string noSpacing = std::string(R"({"firstLineZ": 1, "lines": [{"blocks": [)") + good +
                                "," + good + "," + good + "]}]}";
  // The fault is in the third block, and indices in messages count from zero, hence blocks[2].
  const std::string tough =
      std::string(R"({"firstLineZ": 1, "lineSpacing": 1, "lines": [{"blocks": [)") + good + "," +
      good + R"(, {"type": "Red", "health": 1000000, "money": 1}]}]})";
  const std::pair<std::string, const char*> cases[] = {
      {tough, "Wall.json: line 0: field blocks[2].health: expected a whole number from 1 to 563"},
      {two, "Wall.json: line 0: field blocks: expected an array of 3, found 2"},
      {badType, "Wall.json: line 0: field blocks[2].type"},
      {noSpacing, "Wall.json: field lineSpacing: missing"},
      {R"({"firstLineZ": 1, "lineSpacing": 1, "lines": []})", "field lines"},
  };
  for (const auto& [text, fault] : cases) {
    GamePlay::WallDocument wall;
    std::string error;
    EXPECT_FALSE(TrackDocuments::ParseWall("Wall.json", text, wall, error)) << text;
    EXPECT_NE(error.find(fault), std::string::npos) << text << " gave: " << error;
  }
}

TEST(TrackDocuments, RegisteringNamesABadEnemyLevelOrFileName) {
  namespace fs = std::filesystem;
  const fs::path dir = TestSupport::ScratchDir("TrackDocumentsCheck");
  const fs::path assets = TestSupport::SourceDir() + "/assets";
  fs::copy_file(assets / "Wall.json", dir / "Wall.json");
  fs::create_directories(dir / "EnemyLevels");
  // All fifty levels are copied from the shipped ones first, so the only faults in the directory
  // are those planted below.
  for (int n = 1; n <= 50; ++n)
    fs::copy_file(assets / "EnemyLevels" / (std::to_string(n) + ".json"),
                  dir / "EnemyLevels" / (std::to_string(n) + ".json"));
  // Opening the stream truncates the copied file, so level 30 now holds just this one row with a
  // negative health.
  std::ofstream(dir / "EnemyLevels" / "30.json")
      << R"({"rows": [{"kind": "enemy", "health": -1, "money": 1}]})";
  // A name with leading zeros would stand in for 3.json; it is refused, not read as level 3.
  fs::copy_file(assets / "EnemyLevels" / "4.json", dir / "EnemyLevels" / "003.json");
  std::string error;

  // A file named with a number no int holds is refused instead of ending the program.
  std::ofstream(dir / "EnemyLevels" / "99999999999.json") << "{}";
  Engine::ResourceRegistry registry(dir.string());
  EXPECT_FALSE(GamePlay::TrackScene::RegisterTrackTemplates(registry, dir.string(), error));
  // The three messages are looked for in the same string, so registration has to go on after the
  // first bad file and gather every fault.
  EXPECT_NE(error.find("EnemyLevels/99999999999.json: not a level number"), std::string::npos)
      << error;
  EXPECT_NE(error.find("EnemyLevels/30.json: row 0: field health"), std::string::npos) << error;
  EXPECT_NE(error.find("EnemyLevels/003.json: not a level number"), std::string::npos) << error;
  // A failed result does not mean an empty registry: level 3 is still registered from its own
  // file.
  EXPECT_TRUE(registry.HasTemplate("EnemyLevels/3"));
}

// Whole numbers too large for 64 signed bits once wrapped into small negative ones and passed
// the range checks.
TEST(TrackDocuments, HugeWholeNumbersAreRefusedNotWrapped) {
  // The value in the text is 2^64 - 1. Read as a signed 64-bit number it would become -1, which
  // lies inside -900 to 900 and would be accepted.
  GamePlay::EnemyLevelDocument level;
  std::string error;
  EXPECT_FALSE(GamePlay::TrackDocuments::ParseEnemyLevel(
      "EnemyLevels/1.json",
      R"({"rows": [{"kind": "board", "type": "Damage", "value": 18446744073709551615}]})", level,
      error));
  EXPECT_NE(error.find("row 0: field value: expected a whole number from -900 to 900"),
            std::string::npos)
      << error;
}

}  // namespace
