/*
 * Runs App::CheckContent on the shipped assets and on scratch folders with known faults, and looks
 * at its exit status and its two output streams. Sound content gives status 0, a summary on the
 * first stream and nothing on the second; refused content gives status 1 with the faults on the
 * second. The folders cover broken level fields, no documents at all, and documents that are well
 * formed but break the balance rules.
 */
#include "app/CheckContent.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/HeadlessWorld.h"

TEST(CheckContent, ShippedContentIsSound) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(App::CheckContent(TestSupport::SourceDir() + "/assets", out, err), 0) << err.str();
  // rfind with position 0 can match only at the very start, so this is a prefix test; the rest of
  // the summary is left open.
  EXPECT_EQ(out.str().rfind("content ok: levels.json (50 levels)", 0), 0u) << out.str();
  EXPECT_NE(out.str().find(", balance (levels 11 to 50)\n"), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

// The folder gets levels.json alone, so the test searches for its two faults instead of comparing
// the whole error text.
TEST(CheckContent, EditedCopyWithFaultsFailsAndNamesThem) {
  const std::string dir = TestSupport::ScratchDir("check-content-broken");
  {
    std::ifstream shipped(TestSupport::SourceDir() + "/assets/levels.json");
    std::ostringstream text;
    text << shipped.rdbuf();
    std::string doc = text.str();
    // The designer's edit: level 3 loses its template number and a group goes empty.
    const std::size_t record = doc.find("\"3\": {");
    // Both searches start at the record of level 3, so the same members of earlier levels stay
    // untouched. The counts 11 and 13 are the lengths of the replaced texts, quotes included. If a
    // text is not there, find gives npos and replace throws, which fails the test.
    doc.replace(doc.find("\"level\": 3,", record), 11, "\"level\": 0,");
    doc.replace(doc.find("\"ammoRoad\": [", record), 13, "\"ammoRoad\": [0, ");
    std::ofstream(dir + "/levels.json") << doc;
  }
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(App::CheckContent(dir, out, err), 1);
  EXPECT_EQ(out.str(), "");
  const std::string file = dir + "/levels.json: ";
  EXPECT_NE(err.str().find(file + "level 3: field level: 0 is out of range"), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find(file + "level 3: field ammoRoad[0]: 0 is out of range"),
            std::string::npos)
      << err.str();
}

TEST(CheckContent, MissingDocumentFails) {
  const std::string dir = TestSupport::ScratchDir("check-content-empty");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(App::CheckContent(dir, out, err), 1);
  // Every document is named; the level document comes first.
  EXPECT_EQ(err.str().rfind(dir + "/levels.json: cannot be read\n", 0), 0u) << err.str();
}

TEST(CheckContent, SoundLevelsOutOfBalanceFailAndNameTheBound) {
  namespace fs = std::filesystem;
  const fs::path dir = TestSupport::ScratchDir("check-content-balance");
  // overwrite_existing lets the copy succeed over files that are already in the folder.
  fs::copy(TestSupport::SourceDir() + "/assets", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Parses one document, lets `change` alter it in memory and writes it back. The reading stream
  // is a temporary, already closed when the same file is truncated for writing.
  const auto edit = [&dir](const std::string& file, const auto& change) {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(dir / file));
    change(doc);
    std::ofstream(dir / file, std::ios::trunc) << doc.dump(2);
  };
  // Level 23 offers forty more bullets, level 17 repeats the formation of level 16, level 12
  // names none, and level 20 loses its helicopter.
  edit("levels.json", [](nlohmann::json& doc) { doc["level"]["23"]["boardLeft"][0] = 46; });
  // Filled by the edit of level 16, which leaves that document's values as they are; it must
  // therefore run before the edit of level 17, which uses the name.
  std::string sixteen;
  edit("EnemyLevels/16.json", [&sixteen](nlohmann::json& doc) { sixteen = doc["formation"]; });
  edit("EnemyLevels/17.json", [&sixteen](nlohmann::json& doc) { doc["formation"] = sixteen; });
  edit("EnemyLevels/12.json", [](nlohmann::json& doc) { doc.erase("formation"); });
  // The helicopter is in the last row, so with n rows the one at index n - 1 goes.
  edit("EnemyLevels/20.json",
       [](nlohmann::json& doc) { doc["rows"].erase(doc["rows"].size() - 1); });

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(App::CheckContent(dir.string(), out, err), 1);
  EXPECT_EQ(out.str(), "");
  const std::string at = dir.string() + "/";
  for (const std::string& fault : {at + "levels.json: level 23: offers ",
                                   at + "EnemyLevels/17.json: level 17: formation \"" + sixteen +
                                       "\" again straight after level 16",
                                   at + "EnemyLevels/12.json: level 12: no formation named",
                                   at + "EnemyLevels/20.json: level 20: no helicopter"}) {
    EXPECT_NE(err.str().find(fault), std::string::npos) << fault << "\n" << err.str();
  }
  // Level 24 was not edited, so the surplus of level 23 must not be charged to the level after it.
  EXPECT_EQ(err.str().find("level 24"), std::string::npos) << err.str();
}
