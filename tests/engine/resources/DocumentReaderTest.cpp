/*
 * Checks a reader that takes typed fields out of JSON and collects faults instead of stopping at
 * the first. A failed read gives an empty result and adds one fault to the reader's list, so many
 * reads can share a reader and Errors().Text() reports them together in call order. Syntax faults
 * from Parse go into the same list.
 */
#include "engine/resources/DocumentReader.h"

#include <string>

#include <gtest/gtest.h>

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
  // The second part of the pair goes in front of the field name, so the fault names "bullets.x".
  // An empty record, as in the reads of "rows" and "on", leaves the record out of the line.
  EXPECT_FALSE(reader.Float(row, {"row 3", "bullets."}, "x", -1.0, 1.0));
  EXPECT_FALSE(reader.Choice(row, "row 3", "name", {"enemy", "board"}));
  EXPECT_FALSE(reader.Array(row, "", "rows", 3, 3));
  EXPECT_FALSE(reader.Bool(row, "", "on"));
  // An optional field that is absent gives no value and adds no fault.
  EXPECT_EQ(reader.OptionalInt(row, "row 3", "absent", 0, 1), std::nullopt);
  // The same field that failed for 1 to 9 passes for 0 to 0. The result is a present 0, not an
  // empty one.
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
  // Four faults are on the list: the syntax fault and three from the loop. Text(2) prints two and
  // counts the other two; the first line is cut off here because its wording is the parser's.
  EXPECT_EQ(reader.Errors().Text(2).substr(reader.Errors().Text(2).find('\n') + 1),
            "row 1: bad\n... and 2 more faults");
}

}  // namespace
