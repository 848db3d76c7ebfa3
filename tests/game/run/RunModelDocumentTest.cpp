/*
 * Checks the parsers for gun and magazine models against the JSON files that ship with the game.
 * One test requires those files to parse and the guns to differ from each other; the other damages
 * a copy of the text in memory, parses it again and looks for the exact fault message. The second
 * test depends on the wording and spacing of the shipped files, because it finds the places to
 * damage by plain text search.
 */
#include "game/run/RunModelDocument.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

std::string Assets() {
  return TestSupport::SourceDir() + "/assets/";
}

TEST(RunModelDocument, ShippedModelsAreSoundAndEveryGunLooksItsOwn) {
  RunModelDocument::Guns guns;
  RunModelDocument::Magazines magazines;
  std::string error;
  ASSERT_TRUE(RunModelDocument::ParseGuns(TestSupport::ReadFile(Assets() + "GunModels/models.json"),
                                          "g", guns, error))
      << error;
  ASSERT_TRUE(RunModelDocument::ParseMagazines(
      TestSupport::ReadFile(Assets() + "Magazines/models.json"), "m", magazines, error))
      << error;
  // No two guns share the same parts and colours.
  for (std::size_t a = 0; a < guns.size(); ++a) {
    // Starting at a + 1 compares each pair once and never a gun with itself.
    for (std::size_t b = a + 1; b < guns.size(); ++b) {
      // Different part counts settle the matter here, and the loop then stops before it could
      // index past the shorter list. Parts are compared in order, so the same parts listed in
      // another order count as different.
      bool same = guns[a].parts.size() == guns[b].parts.size();
      for (std::size_t k = 0; same && k < guns[a].parts.size(); ++k) {
        same = guns[a].parts[k].size == guns[b].parts[k].size &&
               guns[a].parts[k].color == guns[b].parts[k].color &&
               guns[a].parts[k].offset == guns[b].parts[k].offset;
      }
      EXPECT_FALSE(same) << "guns " << a << " and " << b;
    }
  }
}

TEST(RunModelDocument, FaultsNameTheFileTheRecordThePartAndTheField) {
  std::string shipped = TestSupport::ReadFile(Assets() + "GunModels/models.json");
  struct Case {
    std::string from;
    std::string to;
    std::string expected;
  };
  // Only the first match in the file is replaced, which is why the first and third faults are
  // expected in gun 1/1. Turning 5/5 into 5/4 creates a second 5/4, so the duplicate is what gets
  // reported.
  const Case cases[] = {
      {"\"mesh\": \"box\"", "\"mesh\": \"torus\"",
       "g.json: gun 1/1: field parts[0].mesh: expected one of \"box\""},
      {"\"type\": 5,\n   \"index\": 5", "\"type\": 5,\n   \"index\": 4",
       "g.json: gun 5/4: appears more than once"},
      {"\"scale\": 0.4", "\"scale\": -1",
       "g.json: gun 1/1: field magazine.scale: expected a number greater than 0"},
  };
  for (const Case& c : cases) {
    std::string text = shipped;
    const std::size_t at = text.find(c.from);
    // Stops here if the shipped file no longer contains the pattern; otherwise the undamaged text
    // would be parsed and the failure would mislead.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    RunModelDocument::Guns guns;
    std::string error;
    EXPECT_FALSE(RunModelDocument::ParseGuns(text, "g.json", guns, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  RunModelDocument::Guns guns;
  std::string error;
  EXPECT_FALSE(RunModelDocument::ParseGuns("{\"guns\": []}", "g.json", guns, error));
  // Gun 3/2 lies in the middle of the range, so finding it shows that the parser names more than
  // the first gap.
  EXPECT_NE(error.find("g.json: gun 3/2: missing"), std::string::npos) << error;
  EXPECT_FALSE(RunModelDocument::ParseGuns("not json", "g.json", guns, error));
  // The n could begin null, so the text first goes wrong at its second character.
  EXPECT_NE(error.find("g.json: line 1, column 2: "), std::string::npos) << error;

  RunModelDocument::Magazines magazines;
  std::string mags = TestSupport::ReadFile(Assets() + "Magazines/models.json");
  // The pattern is 12 characters long. If it were absent, find would return npos and replace would
  // throw, which also fails the test.
  mags.replace(mags.find("\"columns\": 2"), 12, "\"columns\": 0");
  EXPECT_FALSE(RunModelDocument::ParseMagazines(mags, "m.json", magazines, error));
  EXPECT_NE(error.find("m.json: magazine 1/1: field bullets.columns: expected a whole number from "
                       "1 to 20, found 0"),
            std::string::npos)
      << error;
}

}  // namespace
