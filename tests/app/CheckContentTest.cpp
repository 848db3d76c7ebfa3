#include "app/CheckContent.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"

TEST(CheckContent, ShippedContentIsSound) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(App::CheckContent(TestSupport::SourceDir() + "/assets", out, err), 0) << err.str();
  EXPECT_EQ(out.str().rfind("content ok: levels.json (50 levels)", 0), 0u) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST(CheckContent, EditedCopyWithFaultsFailsAndNamesThem) {
  const std::string dir = TestSupport::ScratchDir("check-content-broken");
  {
    std::ifstream shipped(TestSupport::SourceDir() + "/assets/levels.json");
    std::ostringstream text;
    text << shipped.rdbuf();
    std::string doc = text.str();
    // The designer's edit: level 3 loses its template number and a group goes empty.
    const std::size_t record = doc.find("\"3\": {");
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
