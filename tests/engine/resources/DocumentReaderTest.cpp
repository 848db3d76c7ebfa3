#include "engine/resources/DocumentReader.h"

#include <string>

#include <gtest/gtest.h>

#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"
#include "game/run/RunModelDocument.h"
#include "game/scene/ScreenLayout.h"
#include "game/scene/ShopTemplates.h"
#include "game/scene/TrackDocuments.h"
#include "sdk/Settings.h"

namespace {

using Engine::DocumentReader;
using Json = nlohmann::json;

TEST(DocumentReader, TypedReadsNameTheRecordTheFieldAndTheReason) {
  const Json row = Json::parse(R"({"health": 0, "name": "k3y-secret", "big": 18446744073709551615,
                                   "x": "left", "rows": [1, 2], "on": 1})");
  DocumentReader reader("E.json");
  EXPECT_FALSE(reader.Int(row, "row 3", "health", 1, 9));
  EXPECT_FALSE(reader.Int(row, "row 3", "money", 0, 9));
  // Past the range of a signed 64-bit value: refused, never wrapped into a small one.
  EXPECT_FALSE(reader.Int(row, "row 3", "big", -9, 9));
  EXPECT_FALSE(reader.Float(row, {"row 3", "bullets."}, "x", -1.0, 1.0));
  EXPECT_FALSE(reader.Choice(row, "row 3", "name", {"enemy", "board"}));
  EXPECT_FALSE(reader.Array(row, "", "rows", 3, 3));
  EXPECT_FALSE(reader.Bool(row, "", "on"));
  EXPECT_EQ(reader.OptionalInt(row, "row 3", "absent", 0, 1), std::nullopt);
  EXPECT_EQ(reader.Int(row, "row 3", "health", 0, 0), 0);
  EXPECT_EQ(reader.Errors().Text(),
            "E.json: row 3: field health: expected a whole number from 1 to 9, found 0\n"
            "E.json: row 3: field money: missing; expected a whole number from 0 to 9\n"
            "E.json: row 3: field big: expected a whole number from -9 to 9, found "
            "18446744073709551615\n"
            "E.json: row 3: field bullets.x: expected a number from -1 to 1, found string\n"
            "E.json: row 3: field name: expected one of \"enemy\", \"board\", found another "
            "string\n"
            "E.json: field rows: expected an array of 3, found 2\n"
            "E.json: field on: expected true or false, found number");
  // Strings from the document are never quoted: they may be keys.
  EXPECT_EQ(reader.Errors().Text().find("k3y"), std::string::npos);
}

TEST(DocumentReader, SyntaxFaultsTakeThePlaceAsTheirRecordAndLongListsAreCut) {
  DocumentReader reader("");
  Json doc;
  EXPECT_FALSE(reader.Parse("{\n  \"a\": tru\n}", doc));
  ASSERT_EQ(reader.Errors().Count(), 1u);
  EXPECT_EQ(reader.Errors().List()[0].record, "line 2, column 11");
  EXPECT_EQ(reader.Errors().Text().rfind("line 2, column 11: ", 0), 0u) << reader.Errors().Text();
  for (int i = 0; i < 3; ++i)
    reader.Error("row 1", "", "bad");
  EXPECT_EQ(reader.Errors().Text(2).substr(reader.Errors().Text(2).find('\n') + 1),
            "row 1: bad\n... and 2 more faults");
}

// One representative fault of every document kind the game reads, in the one format.
TEST(DocumentReader, EveryDocumentKindReportsInOneFormat) {
  const struct {
    const char* kind;
    bool (*read)(std::string& error);
    const char* fault;
  } cases[] = {
      {"levels",
       [](std::string& e) {
         DataCore::ConfigData d;
         return DataCore::LevelDocument::Load(R"({"level": {"1": 3}})", d, e);
       },
       "level 1: expected a level record (an object), found number"},
      {"wall",
       [](std::string& e) {
         GamePlay::WallDocument d;
         return GamePlay::TrackDocuments::ParseWall(
             "Wall.json", R"({"firstLineZ": 1, "lineSpacing": 9, "lines": [{}]})", d, e);
       },
       "Wall.json: field lineSpacing: expected a number from 0.5 to 5, found 9"},
      {"enemy level",
       [](std::string& e) {
         GamePlay::EnemyLevelDocument d;
         return GamePlay::TrackDocuments::ParseEnemyLevel(
             "EnemyLevels/2.json", R"({"rows": [{"kind": "enemy", "health": 5}]})", d, e);
       },
       "EnemyLevels/2.json: row 0: field money: missing; expected a whole number from 0 to "
       "1000000"},
      {"gun models",
       [](std::string& e) {
         RunModelDocument::Guns d;
         return RunModelDocument::ParseGuns(R"({"guns": [{"type": 6}]})", "g.json", d, e);
       },
       "g.json: gun entry 0: field type: expected a whole number from 1 to 5, found 6"},
      {"screen layout",
       [](std::string& e) {
         CoreUI::ScreenLayout d;
         return CoreUI::ScreenLayout::Parse(R"({"colors": {}, "fontSizes": {}})", "ui/layout.json",
                                            d, e);
       },
       "ui/layout.json: field places: expected an object"},
      {"shop layout",
       [](std::string& e) {
         CoreUI::ShopLayout d;
         return CoreUI::ParseShopLayout("ui/shop.json", R"({"shop": {}})", d, e);
       },
       "ui/shop.json: field shop.title: missing"},
      {"settings",
       [](std::string& e) {
         Sdk::Settings d;
         return d.LoadText(R"({"mediation": {"appKey": 7}})", "sdk/settings.json", e);
       },
       "sdk/settings.json: field mediation.appKey: expected a string"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(c.read(fault)) << c.kind;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.kind << ":\n" << fault;
  }
}

// Whole numbers too large for 64 signed bits once wrapped into small negative ones and passed
// the range checks.
TEST(DocumentReader, HugeWholeNumbersAreRefusedNotWrapped) {
  GamePlay::EnemyLevelDocument level;
  std::string error;
  EXPECT_FALSE(GamePlay::TrackDocuments::ParseEnemyLevel(
      "EnemyLevels/1.json",
      R"({"rows": [{"kind": "board", "type": "Damage", "value": 18446744073709551615}]})", level,
      error));
  EXPECT_NE(error.find("row 0: field value: expected a whole number from -900 to 900"),
            std::string::npos)
      << error;

  Sdk::Settings settings;
  EXPECT_FALSE(
      settings.LoadText(R"({"mediation": {"rewardAmount": 4294967297}})", "s.json", error));
  EXPECT_EQ(error, "s.json: field mediation.rewardAmount: expected an integer that fits 32 bits");
}

}  // namespace
