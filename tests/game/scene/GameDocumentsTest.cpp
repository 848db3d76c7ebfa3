// Every document the game reads reports its faults in the document reader's one format.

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

// One representative fault of every document kind the game reads, in the one format.
TEST(GameDocuments, EveryDocumentKindReportsInOneFormat) {
  // The lambdas capture nothing, so they convert to plain function pointers and one table can hold
  // readers with unrelated result types. Each fills a local document that is then dropped; only
  // the return value and the message count.
  const struct {
    const char* kind;
    bool (*read)(std::string& error);
    const char* fault;
  } cases[] = {
      {"levels",
       [](std::string& e) {
         // The level's key is fine but its value is a number, so the message names both the
         // expected and the found kind.
         DataCore::ConfigData d;
         return DataCore::LevelDocument::Load(R"({"level": {"1": 3}})", d, e);
       },
       "level 1: expected a level record (an object), found number"},
      {"wall",
       [](std::string& e) {
         // firstLineZ is valid, which leaves lineSpacing as the field to blame: 9 lies above its
         // limit of 5.
         GamePlay::WallDocument d;
         return GamePlay::TrackDocuments::ParseWall(
             "Wall.json", R"({"firstLineZ": 1, "lineSpacing": 9, "lines": [{}]})", d, e);
       },
       "Wall.json: field lineSpacing: expected a number from 0.5 to 5, found 9"},
      {"enemy level",
       [](std::string& e) {
         // With health present and money absent, the message gives the row, counted from 0, and
         // the range a value would need.
         GamePlay::EnemyLevelDocument d;
         return GamePlay::TrackDocuments::ParseEnemyLevel(
             "EnemyLevels/2.json", R"({"rows": [{"kind": "enemy", "health": 5}]})", d, e);
       },
       "EnemyLevels/2.json: row 0: field money: missing; expected a whole number from 0 to "
       "1000000"},
      {"gun models",
       [](std::string& e) {
         // A type of 6 cannot form a valid type/index name, so the entry is identified by its
         // position in the list.
         RunModelDocument::Guns d;
         return RunModelDocument::ParseGuns(R"({"guns": [{"type": 6}]})", "g.json", d, e);
       },
       "g.json: gun entry 0: field type: expected a whole number from 1 to 5, found 6"},
      {"screen layout",
       [](std::string& e) {
         // colors and fontSizes are present though empty, so the fault looked for is the absent
         // places object.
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
         // A number where text belongs must be refused, not converted to "7".
         Sdk::Settings d;
         return d.LoadText(R"({"mediation": {"appKey": 7}})", "sdk/settings.json", e);
       },
       "sdk/settings.json: field mediation.appKey: expected a string"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(c.read(fault)) << c.kind;
    // Searches for the fault inside the whole report, since a reader may list further faults for
    // the same document.
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.kind << ":\n" << fault;
  }
}

}  // namespace
