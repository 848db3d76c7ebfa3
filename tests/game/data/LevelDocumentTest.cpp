/*
 * Checks how level document text becomes ConfigData, and which fault text comes back when it
 * cannot. Most tests start from SoundDocument, edit one record, and pass it through Load, which
 * turns it into text and calls DataCore::LoadConfigData. A sound document fills the data and
 * leaves the error empty; a faulty one leaves no records and gives one line per fault up to a
 * limit. Unknown members are only logged as warnings. The last tests load the shipped document and
 * count the bullets a record offers.
 */
#include "game/data/LevelDocument.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/CONFIG.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

using DataCore::ConfigData;
using DataCore::LevelDocument;
using Json = nlohmann::json;

namespace {

std::string Fixture(const std::string& name) {
  return TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/game/data/fixtures/" + name);
}

// Fifty small sound records: a loose-bullet line, a sign-board line, a loose-bullet line.
Json SoundDocument() {
  Json levels = Json::object();
  for (int n = 1; n <= CONFIG::AMOUNT_LEVEL; ++n) {
    // The lists depend on indexs: a 1 takes the next ammoRoad and posRoad entry, and any other
    // kind takes the next boardLeft and boardRight entry. So {1, 2, 1} needs two, two, one and one
    // entries, and totalLine 3. The totals fit as well: groups of 3 and 2 make 5, the better board
    // adds 8, together 13. An edit that changes the number of lines has to adjust the others, or
    // it causes a second fault.
    levels[std::to_string(n)] = {
        {"level", n},       {"totalAmmo", 13},   {"totalLine", 3},      {"lineRoad", 2},
        {"lineBoard", 1},   {"totalRoad", 5},    {"totalBoard", 8},     {"ammoRoad", {3, 2}},
        {"boardLeft", {5}}, {"boardRight", {8}}, {"indexs", {1, 2, 1}}, {"posRoad", {0, 2}},
    };
  }
  return {{"level", levels}};
}

struct Outcome {
  bool ok = false;
  ConfigData data;
  std::string error;
};

// Gives each load a new Outcome, so no records or error text carry over from an earlier one.
Outcome Load(const std::string& text) {
  Outcome o;
  o.ok = DataCore::LoadConfigData(text, o.data, o.error);
  return o;
}

// Goes through text so that edited documents take the same parsing path as files. Literals are
// wrapped in std::string by the callers, because a bare literal would convert equally well to
// either overload.
Outcome Load(const Json& doc) {
  return Load(doc.dump(2));
}

// Counts newlines plus one, which relies on the error having no newline at its end: two faults
// joined by one newline give 2.
int Lines(const std::string& text) {
  return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(LevelDocument, ReadsEveryMemberByName) {
  Json doc = SoundDocument();
  // The record's name stays "7" while its level member becomes 12: the member is a template number
  // and need not match the name.
  doc["level"]["7"]["level"] = 12;
  doc["level"]["7"]["ammoRoad"] = {4, 1, 6};  // more entries than lines is allowed
  const Outcome o = Load(doc);
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_TRUE(o.error.empty());
  ASSERT_EQ(o.data.level.size(), 50u);
  const DataCore::FixedLevelData& r = o.data.level.at("7");
  EXPECT_EQ(r.level, 12);
  EXPECT_EQ(r.totalAmmo, 13);
  EXPECT_EQ(r.totalLine, 3);
  EXPECT_EQ(r.lineRoad, 2);
  EXPECT_EQ(r.lineBoard, 1);
  EXPECT_EQ(r.totalRoad, 5);
  EXPECT_EQ(r.totalBoard, 8);
  EXPECT_EQ(r.ammoRoad, (std::vector<std::int32_t>{4, 1, 6}));
  EXPECT_EQ(r.boardLeft, std::vector<std::int32_t>{5});
  EXPECT_EQ(r.boardRight, std::vector<std::int32_t>{8});
  EXPECT_EQ(r.indexs, (std::vector<std::int32_t>{1, 2, 1}));
  EXPECT_EQ(r.posRoad, (std::vector<std::int32_t>{0, 2}));
}

TEST(LevelDocument, AbsentMembersKeepTheirDefaults) {
  Json doc = SoundDocument();
  // Without indexs there are no lines, so the default totalLine of 0 and the empty lists satisfy
  // every length rule.
  doc["level"]["3"] = {{"level", 3}};  // an empty track: nothing else is needed
  const Outcome o = Load(doc);
  ASSERT_TRUE(o.ok) << o.error;
  const DataCore::FixedLevelData& r = o.data.level.at("3");
  EXPECT_EQ(r.totalLine, 0);
  EXPECT_TRUE(r.indexs.empty());
  EXPECT_TRUE(r.ammoRoad.empty());
}

TEST(LevelDocument, PoolLimitsAreReachableExactly) {
  Json doc = SoundDocument();
  Json& r = doc["level"]["9"];
  r["indexs"] = Json::array();
  r["ammoRoad"] = Json::array();
  r["posRoad"] = Json::array();
  r["boardLeft"] = Json::array();
  r["boardRight"] = Json::array();
  // Each pass adds six groups, one of each size, and one board line. Ten passes use up every pool
  // exactly and make 70 lines, so only the track length of 60 is exceeded.
  for (int i = 0; i < LevelDocument::MAX_SIGN_BOARD_LINES; ++i) {
    for (int size = 1; size <= LevelDocument::MAX_GROUP_SIZE; ++size) {
      r["indexs"].push_back(1);
      r["ammoRoad"].push_back(size);
      r["posRoad"].push_back(size % 3);
    }
    r["indexs"].push_back(2);
    // The pair holds both ends of the allowed range, 72 and 0.
    r["boardLeft"].push_back(LevelDocument::MAX_BOARD_BULLETS);
    r["boardRight"].push_back(0);
  }
  // 70 lines is more than a track holds; keep the counts, shorten nothing else.
  const Outcome tooLong = Load(doc);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_NE(tooLong.error.find("level 9: field indexs: 70 lines"), std::string::npos)
      << tooLong.error;

  // 10 boards and 10 groups of size 6 and of size 1, 40 lines: within every limit.
  r["indexs"] = Json::array();
  r["ammoRoad"] = Json::array();
  r["posRoad"] = Json::array();
  for (int i = 0; i < 10; ++i) {
    for (const int size : {6, 1}) {
      r["indexs"].push_back(1);
      r["ammoRoad"].push_back(size);
      r["posRoad"].push_back(1);
    }
    // Kind 0 is a sign-board line just like kind 2, so each pass adds two of them and ten passes
    // give 20, twice what the board pool serves.
    r["indexs"].push_back(0);
    r["indexs"].push_back(2);
  }
  // Twenty entries match the 20 board lines, which leaves their number as the fault and not the
  // length of the lists.
  r["boardLeft"] = Json(std::vector<int>(20, 9));
  r["boardRight"] = Json(std::vector<int>(20, 9));
  r["totalLine"] = 40;
  const Outcome o = Load(doc);
  EXPECT_FALSE(o.ok) << "20 sign-board lines";
  EXPECT_NE(o.error.find("level 9: field indexs: 20 sign-board lines"), std::string::npos)
      << o.error;
  // Only indexs and totalLine change. The 20 groups still alternate between 6 and 1, ten of each,
  // and a single board line per pass brings the boards down to ten. Half of the 20 board entries
  // go unused, which is allowed.
  r["indexs"] = Json::array();
  for (int i = 0; i < 10; ++i) {
    r["indexs"].push_back(1);
    r["indexs"].push_back(1);
    r["indexs"].push_back(i % 2 == 0 ? 0 : 2);
  }
  r["totalLine"] = 30;
  const Outcome fits = Load(doc);
  EXPECT_TRUE(fits.ok) << fits.error;
}

TEST(LevelDocument, BrokenRecordsNameTheLevelAndTheMember) {
  // Each row breaks one rule and names the text expected within the error. Where an edit would
  // also upset another rule, the row adjusts the other members too, because the loop accepts
  // exactly one fault line.
  const struct {
    const char* what;
    void (*Break)(Json& levels);
    const char* fault;
  } cases[] = {
      {"missing record", [](Json& l) { l.erase("17"); }, "level 17: record missing"},
      {"extra record", [](Json& l) { l["51"] = l["1"]; },
       R"(level "51": not a level number; records are named "1" to "50")"},
      {"leading zero", [](Json& l) { l["07"] = l["7"]; }, R"(level "07": not a level number)"},
      {"record not an object", [](Json& l) { l["4"] = 12; },
       "level 4: expected a level record (an object), found number"},
      {"ammoRoad short", [](Json& l) { l["5"]["ammoRoad"] = {3}; },
       "level 5: field ammoRoad: too short, 1 of the 2 entries needed for the loose-bullet lines"},
      {"posRoad absent", [](Json& l) { l["5"].erase("posRoad"); },
       "level 5: field posRoad: too short, 0 of the 2 entries"},
      {"boardRight short", [](Json& l) { l["6"]["boardRight"] = Json::array(); },
       "level 6: field boardRight: too short, 0 of the 1 entries needed for the sign-board lines"},
      {"boardLeft short (line kind 0)",
       [](Json& l) {
         // Adds a kind 0 line, so two board pairs are needed. boardRight and totalLine are raised
         // to match, which leaves boardLeft as the one short list.
         l["6"]["indexs"] = {1, 0, 2, 1};
         l["6"]["boardRight"] = {8, 8};
         l["6"]["totalLine"] = 4;
       },
       "level 6: field boardLeft: too short, 1 of the 2 entries"},
      {"negative group",
       [](Json& l) {
         l["8"]["ammoRoad"] = {-2, 3};
       },
       "level 8: field ammoRoad[0]: -2 is out of range; a group's bullet count is 1 to 6"},
      {"empty group",
       [](Json& l) {
         // The second entry is the bad one, and the fault names it [1]: places within a list count
         // from 0.
         l["8"]["ammoRoad"] = {3, 0};
       },
       "level 8: field ammoRoad[1]: 0 is out of range"},
      {"group too big",
       [](Json& l) {
         // One above the largest group size, while 3 stays valid and must not be reported.
         l["8"]["ammoRoad"] = {3, 7};
       },
       "level 8: field ammoRoad[1]: 7 is out of range"},
      {"negative board", [](Json& l) { l["10"]["boardLeft"] = {-5}; },
       "level 10: field boardLeft[0]: -5 is out of range; a board's bullet count is 0 to 72"},
      {"absurd board", [](Json& l) { l["10"]["boardRight"] = {500}; },
       "level 10: field boardRight[0]: 500 is out of range"},
      {"no template", [](Json& l) { l["11"]["level"] = 0; },
       "level 11: field level: 0 is out of range; an enemy-level template number is 1 to 999"},
      {"absurd template", [](Json& l) { l["11"]["level"] = 5000; },
       "level 11: field level: 5000 is out of range"},
      {"negative counter", [](Json& l) { l["12"]["totalAmmo"] = -1; },
       "level 12: field totalAmmo: -1 is out of range"},
      {"totalLine short of indexs", [](Json& l) { l["14"]["totalLine"] = 2; },
       "level 14: field totalLine: 2 is out of range; indexs has 3 lines, so it is 3 to 60"},
      {"totalLine absent", [](Json& l) { l["14"].erase("totalLine"); },
       "level 14: field totalLine: 0 is out of range"},
      {"too many groups of one size",
       [](Json& l) {
         // Eleven groups of one size are one more than its pool holds. The lists and totalLine
         // grow along with them, so the pool is the only limit broken.
         l["15"]["indexs"] = Json(std::vector<int>(11, 1));
         l["15"]["ammoRoad"] = Json(std::vector<int>(11, 2));
         l["15"]["posRoad"] = Json(std::vector<int>(11, 1));
         l["15"]["totalLine"] = 11;
       },
       "level 15: field ammoRoad: 11 groups of 2 bullets; the pool of that size holds 10"},
      {"too many sign-board lines",
       [](Json& l) {
         l["16"]["indexs"] = Json(std::vector<int>(11, 2));
         l["16"]["boardLeft"] = Json(std::vector<int>(11, 5));
         l["16"]["boardRight"] = Json(std::vector<int>(11, 5));
         l["16"]["totalLine"] = 11;
       },
       "level 16: field indexs: 11 sign-board lines; the board pool serves at most 10"},
      {"text for a number", [](Json& l) { l["18"]["totalLine"] = "3"; },
       "level 18: field totalLine: expected a whole number, found string"},
      {"fraction", [](Json& l) { l["18"]["level"] = 2.5; },
       "level 18: field level: expected a whole number, found a fractional number"},
      {"beyond 32 bits", [](Json& l) { l["18"]["totalRoad"] = 10000000000LL; },
       "level 18: field totalRoad: 10000000000 does not fit a 32-bit integer"},
      {"number for a list", [](Json& l) { l["19"]["indexs"] = 3; },
       "level 19: field indexs: expected a list of whole numbers, found number"},
      {"text in a list",
       [](Json& l) {
         // The text "2" is not converted, even though it looks like a number.
         l["19"]["ammoRoad"] = {3, "2"};
       },
       "level 19: field ammoRoad[1]: expected a whole number, found string"},
  };
  for (const auto& c : cases) {
    Json doc = SoundDocument();
    c.Break(doc["level"]);
    const Outcome o = Load(doc);
    EXPECT_FALSE(o.ok) << c.what;
    // A single bad record discards the whole document: the 49 sound ones are not handed over
    // either.
    EXPECT_TRUE(o.data.level.empty()) << c.what;
    EXPECT_NE(o.error.find(c.fault), std::string::npos) << c.what << ":\n" << o.error;
    EXPECT_EQ(Lines(o.error), 1) << c.what << ": one fault, reported once:\n" << o.error;
  }
}

TEST(LevelDocument, SyntaxErrorGivesLineAndColumn) {
  const Outcome o = Load(Fixture("syntax_error.json"));
  EXPECT_FALSE(o.ok);
  // The column is where reading stopped: the end of the unexpected "2".
  EXPECT_EQ(o.error.rfind("line 4, column 7: syntax error", 0), 0u) << o.error;

  // The last line is four blanks, "1", a colon and a blank, nine characters in all, so reading
  // stops at column 10, just past the end.
  const Outcome truncated = Load(std::string("{\n  \"level\": {\n    \"1\": "));
  EXPECT_EQ(truncated.error.rfind("line 3, column 10: ", 0), 0u) << truncated.error;
  EXPECT_EQ(Load(std::string()).error.rfind("line 1, column 1: ", 0), 0u);
}

TEST(LevelDocument, DocumentShapeFaults) {
  // Compared as a whole: a document of the wrong shape gives this one fault and no list of missing
  // records.
  EXPECT_EQ(Load(std::string("[]")).error, "expected an object with the member level, found array");
  EXPECT_EQ(Load(std::string("{}")).error,
            "field level: missing; it holds the records \"1\" to \"50\"");
  EXPECT_EQ(Load(std::string(R"({"level": []})")).error,
            "field level: expected an object of level records, found array");
}

TEST(LevelDocument, AnyLineKindAndLaneAndUnknownMembersAreAccepted) {
  const struct {
    const char* what;
    void (*Edit)(Json& doc);
    int warnings;
    const char* warned;
  } cases[] = {
      {"line kind 5 is a sign-board line",
       [](Json& d) {
         // Kind 5 takes the board pair that kind 2 took, so the other lists still fit and nothing
         // else needs editing.
         d["level"]["13"]["indexs"] = {1, 5, 1};
       },
       0, ""},
      {"lanes 7 and -1 are the right lane",
       [](Json& d) {
         d["level"]["9"]["posRoad"] = {7, -1};
       },
       0, ""},
      {"unknown record member",
       [](Json& d) {
         // The correctly spelled ammoRoad is still present, so the record stays sound and the
         // stray name costs only a warning.
         d["level"]["20"]["ammoRaod"] = {3, 2};
       },
       1, "level document: level 20: field ammoRaod: not a member of a level record; ignored"},
      {"unknown document member", [](Json& d) { d["levels"] = 1; }, 1,
       "level document: field levels: not a member of the level document; ignored"},
  };
  for (const auto& c : cases) {
    Json doc = SoundDocument();
    c.Edit(doc);
    const int warnings = Engine::Log::WarningCount();
    const Outcome o = Load(doc);
    EXPECT_TRUE(o.ok) << c.what << ":\n" << o.error;
    EXPECT_EQ(o.data.level.size(), 50u) << c.what;
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + c.warnings) << c.what;
    if (c.warnings > 0) {
      EXPECT_NE(std::string(Engine::Log::LastProblem()).find(c.warned), std::string::npos)
          << c.what << ": " << Engine::Log::LastProblem();
    }
  }
  // Loads the unusual values once more to show that they are kept as written and not turned into 2
  // or into a standard lane.
  Json doc = SoundDocument();
  doc["level"]["13"]["indexs"] = {1, 5, 1};
  doc["level"]["9"]["posRoad"] = {7, -1};
  const Outcome o = Load(doc);
  EXPECT_EQ(o.data.level.at("13").indexs, (std::vector<std::int32_t>{1, 5, 1}));
  EXPECT_EQ(o.data.level.at("9").posRoad, (std::vector<std::int32_t>{7, -1}));
}

TEST(LevelDocument, ManyFaultsAreListedThenCounted) {
  // All 50 records are missing. The first 30 faults are listed and the other 20 are summed up in
  // one closing line, which accounts for the extra line below.
  const Outcome o = Load(std::string(R"({"level": {}})"));
  EXPECT_EQ(Lines(o.error), LevelDocument::MAX_FAULTS_LISTED + 1);
  EXPECT_NE(o.error.find("level 1: record missing\nlevel 2: record missing"), std::string::npos);
  EXPECT_NE(o.error.find("\n... and 20 more faults"), std::string::npos) << o.error;
}

TEST(LevelDocument, SmallFixtureListsEachFault) {
  const Outcome o = Load(Fixture("bad_record.json"));
  EXPECT_FALSE(o.ok);
  // Thirty listed faults and 21 counted ones make 51 in all. Adding a fault to the fixture, or
  // removing one, changes the closing line.
  for (const char* fault : {"level 1: field ammoRoad[1]: expected a whole number, found string",
                            "level 1: field boardRight[0]: expected a whole number",
                            "level 2: record missing", "... and 21 more faults"}) {
    EXPECT_NE(o.error.find(fault), std::string::npos) << fault << "\n" << o.error;
  }
}

TEST(LevelDocument, ShippedDocumentIsSound) {
  // The real asset goes through the same loader as the game, so a broken edit fails here before it
  // can stop the game at startup.
  const Outcome o = Load(TestSupport::ReadFile(TestSupport::SourceDir() + "/assets/levels.json"));
  ASSERT_TRUE(o.ok) << o.error;
  EXPECT_EQ(o.data.level.size(), 50u);
}

TEST(LevelDocument, BulletsOfferedCountsEveryGroupAndTheBetterBoardOfEachPair) {
  struct Case {
    std::vector<std::int32_t> indexs;
    std::vector<std::int32_t> ammoRoad;
    std::vector<std::int32_t> boardLeft;
    std::vector<std::int32_t> boardRight;
    int offered;
  };
  // In the first row the groups give 3 + 4 + 5 = 12 and the better boards 6 and 9, together 27.
  // The worse board of a pair is not counted, since the two are alternatives. In the second row
  // only the first group and the first pair are on the track: 6 + 4 = 10.
  const std::vector<Case> cases = {
      // Groups of 3, 4 and 5 with the pairs (+6, +2) and (+1, +9) between them.
      {{1, 2, 1, 5, 1}, {3, 4, 5}, {6, 1}, {2, 9}, 27},
      // Entries beyond the lines of indexs are not on the track.
      {{1, 2}, {6, 6, 6}, {4, 8}, {1, 8}, 10},
      {{}, {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    // The totals keep their defaults, so the result can come only from the four lists.
    DataCore::FixedLevelData record;
    record.indexs = c.indexs;
    record.ammoRoad = c.ammoRoad;
    record.boardLeft = c.boardLeft;
    record.boardRight = c.boardRight;
    EXPECT_EQ(DataCore::LevelDocument::BulletsOffered(record), c.offered) << c.indexs.size();
  }
}
