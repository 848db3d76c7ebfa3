/*
 * Pins down which texts the JSON reader accepts, what it builds from them and how it words a
 * refusal. Read turns one Parse call into an Outcome, so a test can look at verdict, message and
 * value together. The earlier tests cover the limits on depth and size, reading files, and faults
 * that give a place but never the document's text. The last one uses nlohmann's own parser as the
 * reference, on a table of edge cases and on the JSON files under assets, with SameValue as the
 * strict comparison.
 */
#include "engine/resources/JsonDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "tests/support/HeadlessWorld.h"
#include "tests/support/NonRegularFiles.h"

using Engine::JsonDocument;

namespace {

// What one Parse call left behind. The error means something only when the text was refused; the
// value starts as null, so anything left by a refused text would be visible.
struct Outcome {
  bool accepted = false;
  std::string error;
  nlohmann::json value;
};

Outcome Read(const std::string& text) {
  Outcome o;
  o.accepted = JsonDocument::Parse(text, o.value, o.error);
  return o;
}

// Wraps the inner text in arrays: a depth of 3 gives [[[1]]]. The inner value adds no level of its
// own.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner +
         std::string(static_cast<std::size_t>(depth), ']');
}

}  // namespace

TEST(JsonDocument, NestingStopsAtTheLimitWithItsPlace) {
  // Exactly the limit is still accepted; only one level more is refused.
  const Outcome deepest = Read(Nested(JsonDocument::MAX_DEPTH));
  EXPECT_TRUE(deepest.accepted) << deepest.error;

  const Outcome over = Read("{\"a\":\n" + Nested(JsonDocument::MAX_DEPTH) + "}");
  EXPECT_FALSE(over.accepted);
  // The object is level 1, so the 64th bracket on line 2 is the one too many.
  EXPECT_EQ(over.error, "line 2, column 64: arrays and objects nested deeper than 64 levels");
  // A refused document leaves no half-built value.
  EXPECT_TRUE(over.value.is_null());

  // Far past any stack: refused by the scan before a value is built.
  const Outcome huge = Read(Nested(100000));
  EXPECT_FALSE(huge.accepted);
  // Without an object around it, the 65th bracket is the first one too many.
  EXPECT_EQ(huge.error.rfind("line 1, column 65: ", 0), 0u) << huge.error;
  const Outcome unclosed = Read(std::string(100000, '{'));
  // Both too deep and never closed. Either fault would be right, so only the refusal is checked.
  EXPECT_FALSE(unclosed.accepted);

  // Brackets inside strings, escaped quotes included, are text.
  const Outcome quoted = Read(R"({"a\"[[": ")" + std::string(200, '[') + R"(\\"})");
  // The value holds 200 brackets, far over the limit if they were counted. It ends in an escaped
  // backslash just before the closing quote: a scan that took that quote for an escaped one would
  // never find the end of the string.
  EXPECT_TRUE(quoted.accepted) << quoted.error;
}

TEST(JsonDocument, SizeLimitNamesTheSize) {
  // The two quotes count as well, so MAX_BYTES - 2 letters make a text of exactly the limit, which
  // is accepted.
  std::string big = "\"" + std::string(JsonDocument::MAX_BYTES - 2, 'a') + "\"";
  EXPECT_TRUE(Read(big).accepted);
  // One more letter inside the quotes keeps the JSON valid, so size is the only reason left to
  // refuse it.
  big.insert(1, "a");
  const Outcome over = Read(big);
  EXPECT_FALSE(over.accepted);
  EXPECT_EQ(over.error, "4194305 bytes, larger than the limit of 4194304 bytes");

  const std::string dir = TestSupport::ScratchDir("json_document_size");
  const std::string path = dir + "/big.json";
  std::ofstream(path, std::ios::binary) << big;
  // Filled beforehand to show that a failed read empties the text and does not leave old content
  // that could be taken for the file's.
  std::string text = "left over";
  std::string error;
  EXPECT_FALSE(JsonDocument::ReadFile(path, text, error));
  EXPECT_EQ(error, path + ": 4194305 bytes, larger than the limit of 4194304 bytes");
  EXPECT_TRUE(text.empty());
}

TEST(JsonDocument, ReadFileReadsWholeFilesAndNamesTheMissingOne) {
  const std::string dir = TestSupport::ScratchDir("json_document_read");
  // Larger than one read piece, with a NUL inside.
  std::string content(200000, 'x');
  // The NUL shows that the length comes from the number of bytes read, not from the end of a C
  // string.
  content[100] = '\0';
  std::ofstream(dir + "/doc.json", std::ios::binary) << content;
  std::ofstream(dir + "/empty.json", std::ios::binary).flush();
  std::string text;
  std::string error;
  ASSERT_TRUE(JsonDocument::ReadFile(dir + "/doc.json", text, error)) << error;
  EXPECT_EQ(text, content);
  // An empty file is a successful read of nothing. Refusing it is left to Parse, which calls it an
  // empty document.
  ASSERT_TRUE(JsonDocument::ReadFile(dir + "/empty.json", text, error)) << error;
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(JsonDocument::ReadFile(dir + "/none.json", text, error));
  EXPECT_EQ(error, dir + "/none.json: cannot be read");
}

TEST(JsonDocument, FaultsGiveLineAndColumn) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1, column 1: empty document"},
      {"  \n ",
       "line 2, column 2: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal"},
      {"{\"level\": {\n  \"1\": [1, 2",
       "line 2, column 13: syntax error while parsing array - "
       "unexpected end of input; expected ']'"},
      {"{} {}",
       "line 1, column 4: syntax error while parsing value - unexpected '{'; expected "
       "end of input"},
      // Too large for a double: nlohmann throws a range error the old readers never caught.
      {"{\"a\": [1e999]}", "line 1, column 12: number too large for a double"},
      // The parser's reason without the text it read.
      {"[\"a\x01\"]",
       "line 1, column 4: syntax error while parsing value - invalid string: "
       "control character U+0001 (SOH) must be escaped to \\u0001"},
      {"[tru]", "line 1, column 5: syntax error while parsing value - invalid literal"},
  };
  for (const auto& c : cases) {
    const Outcome o = Read(c.text);
    EXPECT_FALSE(o.accepted) << c.text;
    EXPECT_EQ(o.error, c.error) << c.text;
  }
  // A long unterminated string makes a short message.
  const Outcome longString = Read("[\"" + std::string(100000, 'z'));
  EXPECT_FALSE(longString.accepted);
  // The limit is far below the 100000 letters of the input, so the message cannot have repeated
  // the string.
  EXPECT_LT(longString.error.size(), 300u) << longString.error;
}

// Documents hold secrets: a fault is reported by its place and reason, never by the text around
// it, whatever the parser stopped on.
TEST(JsonDocument, FaultsNeverQuoteTheDocument) {
  // The word in capitals is what the checks below search for, so quoting even the middle of the
  // secret is noticed.
  const std::string secret = "Zq7SECRETvalue0123456789";
  // Each text makes the parser stop in a different state: inside a string, at an escape, in a bare
  // word, in a number, or after a key with no value.
  const std::string texts[] = {
      "{\"appKey\": \"" + secret + "\n\"}",  // a raw line end inside the string
      "{\"appKey\": \"" + secret,            // never closed
      "{\"appKey\": \"" + secret + "\x01\"}",
      "{\"appKey\": \"" + secret + "\\q\"}",  // an escape that does not exist
      "{\"appKey\": \"" + secret + "\\u12\"}",
      "{\"appKey\": " + secret + "}",  // a bare word
      "{\"appKey\": 1" + secret + "}",
      "{\"appKey\": 9" + std::string(400, '9') + "e99999}",
      "{\"" + secret + "\"}",
  };
  for (const std::string& text : texts) {
    const Outcome o = Read(text);
    EXPECT_FALSE(o.accepted) << text;
    EXPECT_EQ(o.error.rfind("line ", 0), 0u) << o.error;
    EXPECT_EQ(o.error.find("SECRET"), std::string::npos) << o.error;
    // This one is for the long number, which does not contain the secret. It ends at column 418,
    // so the place in the message cannot bring in three nines by itself.
    EXPECT_EQ(o.error.find("999"), std::string::npos) << o.error;
  }
}

TEST(JsonDocument, RefusesBytesThatAreNotUtf8) {
  // The place and the byte named are those where the bad character starts, not the byte that
  // proves it wrong. ED A0 80 is reported as 0xED, although ED may begin a valid character. The
  // last case shows that bytes after the document are checked too.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"[\"\x80\"]", "line 1, column 3: not UTF-8 text (byte 0x80)"},
      {"{\"a\":\n \"\xC0\xAF\"}", "line 2, column 3: not UTF-8 text (byte 0xC0)"},  // overlong
      {"[\"\xED\xA0\x80\"]", "line 1, column 3: not UTF-8 text (byte 0xED)"},       // surrogate
      {"[\"\xF4\x90\x80\x80\"]", "line 1, column 3: not UTF-8 text (byte 0xF4)"},   // > U+10FFFF
      {"[\"\xE2\x82\"]", "line 1, column 3: not UTF-8 text (byte 0xE2)"},           // cut sequence
      {"[1]\xFF", "line 1, column 4: not UTF-8 text (byte 0xFF)"},
  };
  for (const auto& c : cases) {
    const Outcome o = Read(c.text);
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.error, c.error);
  }
  // Two-, three- and four-byte characters, and the byte-order mark nlohmann skips.
  const Outcome good = Read("\xEF\xBB\xBF{\"caption\": \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xAB\"}");
  // The value is looked up next, which makes sense only if the text was accepted, so a refusal
  // ends the test here.
  ASSERT_TRUE(good.accepted) << good.error;
  EXPECT_EQ(good.value["caption"], "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\xAB");
}

// A pipe put where a document belongs would block the reader until something wrote to it; a
// folder would read as an error of the system. Both are refused by name, at once.
TEST(JsonDocument, ReadFileRefusesWhatIsNotARegularFile) {
  const std::string dir = TestSupport::ScratchDir("json_document_special");
  // The folder has a name that ends like a document's, so the name alone cannot tell the reader
  // what it is.
  std::filesystem::create_directories(dir + "/EnemyLevels/12.json");
  TestSupport::MakeFifo(dir + "/levels.json");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir + "/levels.json", dir + "/levels.json: a named pipe, not a regular file"},
      {dir + "/EnemyLevels/12.json", dir + "/EnemyLevels/12.json: a folder, not a regular file"},
      {"/dev/null", "/dev/null: a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
    // plain call could hang the whole run, so it goes through the helper, and the results come
    // back together as a tuple.
    const auto [read, text, error] = TestSupport::ReturnsOrExits("JsonDocument::ReadFile", [&] {
      std::string text = "left over";
      std::string error;
      const bool read = JsonDocument::ReadFile(c.path, text, error);
      return std::tuple(read, text, error);
    });
    EXPECT_FALSE(read) << c.path;
    EXPECT_TRUE(text.empty()) << c.path;
    EXPECT_EQ(error, c.error);
  }
}

namespace {

// The same value with the same kinds throughout: nlohmann's == takes 1, 1u and 1.0 for one.
bool SameValue(const nlohmann::json& a, const nlohmann::json& b) {
  // Done first and again at each level below, because an integer and a float of equal value would
  // pass the comparison at the end.
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // With equal sizes, finding each key of one object in the other is enough: there is no room
    // for an extra key on the other side.
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto other = b.find(it.key());
      if (other == b.end() || !SameValue(*it, *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameValue(a[i], b[i])) return false;
    return true;
  }
  // -0.0 == 0.0 is true, so the signs are compared separately to catch a lost minus.
  if (a.is_number_float())
    return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) &&
           a.get<double>() == b.get<double>();
  // Text, true or false, null and integers are left. Their kinds already agree, so the library's
  // own comparison is exact here.
  return a == b;
}

}  // namespace

// The documents the game ships are read by a quick reader of its own; what it takes and makes
// is what nlohmann's reader takes and makes, to the kind of every number.
TEST(JsonDocument, ReadsWhatTheLibraryReadsToTheKindOfEveryNumber) {
  // Many cases sit on a border. 18446744073709551615 is the largest unsigned 64-bit number and one
  // more must become a float; likewise for -9223372036854775808 and one less. -0 is an integer but
  // -0.0 a float. 1e-400 shrinks to zero and is taken, while 1e400 is too large and refused.
  const std::string cases[] = {"{}",
                               "[]",
                               " { } ",
                               "[ ]",
                               "0",
                               "-0",
                               "7",
                               "-7",
                               "1.5",
                               "-0.0",
                               "1e5",
                               "1E+5",
                               "2e-3",
                               "0.1e1",
                               "1e-400",
                               "1e400",
                               "123456789012345678",
                               "-123456789012345678",
                               "1234567890123456789",
                               "18446744073709551615",
                               "18446744073709551616",
                               "-9223372036854775808",
                               "-9223372036854775809",
                               "01",
                               "-",
                               "-a",
                               "1.",
                               ".5",
                               "1e",
                               "1e+",
                               "+1",
                               "[1,]",
                               "[,1]",
                               "{\"a\":1,}",
                               "{\"a\" 1}",
                               "{\"a\":}",
                               "{1:2}",
                               "[1 2]",
                               "[1]]",
                               "{\"a\":1}}",
                               "true",
                               "false",
                               "null",
                               "tru",
                               "nul",
                               "trueX",
                               "[true,false,null]",
                               "\"\"",
                               "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"",
                               "\"\\u00e9\\ud83d\\ude00\"",
                               "\"\\x\"",
                               "\"\\",
                               "\"abc",
                               "\"a\tb\"",
                               "\"caf\xC3\xA9\"",
                               "\xEF\xBB\xBF{\"a\": 1}",
                               "{\"a\": 1, \"a\": [2]}",
                               "{\"a\": {\"b\": [1, {\"c\": \"d\"}]}, \"e\": -2.5}",
                               "[1]\n",
                               "[1] x",
                               "\n\r\t [\n1\n]\n",
                               "[1e5, 2E-2, -0, 0, 3]",
                               "\x7F",
                               "[\"\x7F\"]",
                               "[-1.0e+2]",
                               "[1.5e308, 2e308]",
                               "[4.9e-324]"};
  for (const std::string& text : cases) {
    const Outcome ours = Read(text);
    // The last argument turns exceptions off: a text the library refuses gives a discarded value,
    // which can be compared with our verdict.
    const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false);
    EXPECT_EQ(ours.accepted, !theirs.is_discarded()) << text << ": " << ours.error;
    // If only one side accepted, the check above has already failed and there are no two values to
    // compare.
    if (ours.accepted && !theirs.is_discarded()) {
      EXPECT_TRUE(SameValue(ours.value, theirs)) << text << ": " << ours.value.dump();
    }
  }
  // A repeated member keeps the last value, and every shipped document reads as the library's.
  EXPECT_EQ(Read("{\"a\": 1, \"a\": [2]}").value, nlohmann::json::parse("{\"a\": [2]}"));
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(TestSupport::SourceDir() + "/assets")) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode keeps line ends as they are, so both readers get the exact bytes of the file.
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const Outcome ours = Read(text);
    // Stops at the first document refused and names it; the comparison below needs a value.
    ASSERT_TRUE(ours.accepted) << entry.path() << ": " << ours.error;
    // Here the library's parser may throw. If it refused a document that our reader took, the
    // exception would fail the test as well.
    EXPECT_TRUE(SameValue(ours.value, nlohmann::json::parse(text))) << entry.path();
  }
}
