/*
 * Drives a key-value store backed by SQLite through round trips, kind mismatches, dumps,
 * checkpoints, two connections on one file and read-only opening. Tables of awkward values feed
 * WriteAll and ExpectAll, which work only as a pair: both build their keys from the table indexes.
 * File tests close the writer in an inner scope where the next step must find the data on disk and
 * not in a live store. Whether a call was silent or warned is measured as a change in the log's
 * counters, so the count is taken before the calls under test.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::PrefsStore;

using TestSupport::WalSize;

// The position in the table becomes the key's number, so INT_MIN is saved as "i3". The extremes
// catch a store that narrows or negates on the way through SQLite's 64-bit integers.
const std::vector<int>& OddInts() {
  static const std::vector<int> values = {0, -1, 1, std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()};
  return values;
}

// Values that a detour through decimal text or a flush to zero would change. 16777217 is 2^24 + 1,
// the first whole number a float cannot hold, so the literal is already 16777216. NaN is left out
// because the bit comparison in ExpectAll would demand its exact payload; WriteAll saves it under
// its own key.
const std::vector<float>& OddFloats() {
  static const std::vector<float> values = {
      0.0f,
      -0.0f,
      0.1f,
      1.0f / 3.0f,
      16777217.0f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
  };
  return values;
}

const std::vector<std::string>& OddTexts() {
  // The text with a NUL needs its length spelled out, 3 + 1 + 6 = 10, since building it from the
  // bare literal would stop at the NUL. The bytes that are not UTF-8 must come back unchanged, so
  // the store may not repair or refuse them.
  static const std::vector<std::string> values = {
      "",
      "it's a \"quoted\" text",
      "'); DROP TABLE prefs; --",
      "line one\nline two\r\n\ttabbed",
      std::string("nul\0inside", 10),
      "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87 \xf0\x9f\x94\xab",  // Cyrillic and an emoji
      "\xff\xfe not UTF-8 \xc3",
      std::string(100000, 'x'),
  };
  return values;
}

// Odd keys must work as well as odd values: they are bound, never spliced into SQL.
const std::vector<std::string>& OddKeys() {
  // As with the texts, the length of 3 keeps the part of the key after its NUL. A store that cut
  // keys at a NUL would save this one as "k".
  static const std::vector<std::string> keys = {
      "plain", "", "key with 'quote'", "a\nb", std::string("k\0z", 3), "\xc3\xa9t\xc3\xa9"};
  return keys;
}

// The letter before the number keeps the kinds apart: a key holds one value of one kind, so plain
// numbers would let the floats overwrite the integers.
void WriteAll(PrefsStore& store) {
  for (std::size_t i = 0; i < OddInts().size(); ++i)
    store.SetInt("i" + std::to_string(i), OddInts()[i]);
  for (std::size_t i = 0; i < OddFloats().size(); ++i) {
    store.SetFloat("f" + std::to_string(i), OddFloats()[i]);
  }
  for (std::size_t i = 0; i < OddTexts().size(); ++i) {
    store.SetString("s" + std::to_string(i), OddTexts()[i]);
  }
  // Each odd key gets its own value, 100 plus its index, so "a\nb" holds 103 and two keys confused
  // with each other show up as a wrong number.
  for (std::size_t i = 0; i < OddKeys().size(); ++i) {
    store.SetInt(OddKeys()[i], static_cast<int>(i) + 100);
  }
  // SQLite turns a NaN bound as a floating-point value into NULL, so this entry fails if the store
  // simply binds what it is given.
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
}

// The defaults passed here (7, 7.0f, "default") are in none of the tables, so a lost entry cannot
// pass for a saved one. Call it only on a store that holds what WriteAll wrote.
void ExpectAll(const PrefsStore& store) {
  for (std::size_t i = 0; i < OddInts().size(); ++i) {
    EXPECT_EQ(store.GetInt("i" + std::to_string(i), 7), OddInts()[i]) << i;
  }
  for (std::size_t i = 0; i < OddFloats().size(); ++i) {
    // Bit for bit, so -0.0 and the smallest subnormal count.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f" + std::to_string(i), 7.0f)),
              std::bit_cast<std::uint32_t>(OddFloats()[i]))
        << OddFloats()[i];
  }
  for (std::size_t i = 0; i < OddTexts().size(); ++i) {
    EXPECT_EQ(store.GetString("s" + std::to_string(i), "default"), OddTexts()[i]) << i;
  }
  for (std::size_t i = 0; i < OddKeys().size(); ++i) {
    EXPECT_EQ(store.GetInt(OddKeys()[i]), static_cast<int>(i) + 100) << OddKeys()[i];
  }
  // Only being NaN is required, not a given bit pattern. A missing entry would answer 7 and fail.
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
}

TEST(PrefsStore, RoundTripsEveryKindAtItsExtremes) {
  PrefsStore memory("");
  EXPECT_TRUE(memory.InMemory());
  WriteAll(memory);
  ExpectAll(memory);

  const std::string path = TestSupport::ScratchDir("prefs-roundtrip") + "/prefs.db";
  {
    // The first ExpectAll reads through the connection that wrote. The scope then closes the
    // store, so the check after it depends on what reached the file.
    PrefsStore file(path);
    EXPECT_FALSE(file.InMemory());
    WriteAll(file);
    ExpectAll(file);
  }
  const PrefsStore reopened(path);
  ExpectAll(reopened);
  // Nothing was set aside, so the values came from the file that was written and not from a fresh
  // one put in its place.
  EXPECT_TRUE(reopened.SetAsidePath().empty());
}

TEST(PrefsStore, MissingKeysAnswerTheDefaultSilently) {
  PrefsStore store("");
  // This count is compared twice, after the reads of a missing key and at the very end, so the
  // deletes and the overwrite in between must be silent too.
  const int warnings = Engine::Log::WarningCount();
  EXPECT_FALSE(store.HasKey("missing"));
  EXPECT_EQ(store.GetInt("missing", 42), 42);
  EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("missing", "none"), "none");
  EXPECT_EQ(Engine::Log::WarningCount(), warnings);

  store.SetInt("a", 1);
  store.SetString("b", "two");
  store.SetFloat("c", 3.0f);
  EXPECT_TRUE(store.HasKey("a"));
  store.DeleteKey("a");
  // Deleting a key that does not exist is allowed and leaves the other entries alone.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("a", -5), -5);
  EXPECT_TRUE(store.HasKey("b"));

  // Writing another kind replaces the value and its kind.
  store.SetInt("b", 9);
  // If the text's kind had stayed with the entry, this read would answer the default and add a
  // warning, which the last check of the test would catch.
  EXPECT_EQ(store.GetInt("b"), 9);

  // A default string_view (null data) is the empty key and the empty text, not SQL NULL.
  const int errors = Engine::Log::ErrorCount();
  // A null pointer bound as text becomes SQL NULL, so the store has to tell "empty" from "no data"
  // by itself. The read below passes "default" to show that the empty text was really saved.
  store.SetString(std::string_view(), std::string_view());
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_EQ(store.GetString("", "default"), "");
  EXPECT_EQ(Engine::Log::ErrorCount(), errors);

  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_TRUE(store.Dump().empty());
  EXPECT_EQ(Engine::Log::WarningCount(), warnings);
}

// The six cases are all the ordered pairs of two different kinds out of three. The values look
// convertible on purpose: the text "5" read as an int must still answer -1, not 5.
TEST(PrefsStore, ReadingAnotherKindAnswersTheDefaultWithAWarning) {
  using Kind = PrefsStore::Kind;
  // The names serve twice: they form the key, such as "int-as-float", and they are the words the
  // warning must contain.
  struct Case {
    Kind written;
    Kind read;
    const char* writtenName;
    const char* readName;
  };
  const Case cases[] = {
      {Kind::Int, Kind::Float, "int", "float"},   {Kind::Int, Kind::String, "int", "string"},
      {Kind::Float, Kind::Int, "float", "int"},   {Kind::Float, Kind::String, "float", "string"},
      {Kind::String, Kind::Int, "string", "int"}, {Kind::String, Kind::Float, "string", "float"},
  };
  PrefsStore store("");
  for (const Case& c : cases) {
    const std::string key = fmt::format("{}-as-{}", c.writtenName, c.readName);
    if (c.written == Kind::Int) store.SetInt(key, 5);
    if (c.written == Kind::Float) store.SetFloat(key, 5.5f);
    if (c.written == Kind::String) store.SetString(key, "5");

    // Taken after the write, so only the read is measured; it must add exactly one warning.
    const int warnings = Engine::Log::WarningCount();
    if (c.read == Kind::Int) {
      EXPECT_EQ(store.GetInt(key, -1), -1) << key;
    }
    if (c.read == Kind::Float) {
      EXPECT_EQ(store.GetFloat(key, -1.0f), -1.0f) << key;
    }
    if (c.read == Kind::String) {
      EXPECT_EQ(store.GetString(key, "dflt"), "dflt") << key;
    }
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1) << key;
    const std::string problem(Engine::Log::LastProblem());
    EXPECT_NE(problem.find(key), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("saved as ") + c.writtenName), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::string("read as ") + c.readName), std::string::npos) << problem;
    // A read of the wrong kind must not delete or convert the entry.
    EXPECT_TRUE(store.HasKey(key));
  }
}

// The entries are written out of order so that the sorting has work to do. By bytes, B (0x42) and
// Z (0x5A) come before _ (0x5F), which comes before a (0x61); an order that ignored case would put
// "a" first.
TEST(PrefsStore, DumpListsEveryEntrySortedByKeyBytes) {
  PrefsStore store("");
  store.SetString("b", "multi\nline");
  store.SetInt("\xc3\xa9l\xc3\xa8ve", 3);  // UTF-8 sorts after every ASCII key
  store.SetFloat("B", 0.1f);
  store.SetInt("a0", -42);
  store.SetFloat("_", std::numeric_limits<float>::denorm_min());
  store.SetString("a", "");
  store.SetFloat("Z", -0.0f);

  const std::vector<PrefsStore::Entry> dump = store.Dump();
  using Kind = PrefsStore::Kind;
  // Floats appear in the shortest decimal text that still gives the same float: 0.1 and not
  // 0.100000001, and 1e-45 for the smallest subnormal. The sign of -0 is kept, and a line end in a
  // text is not escaped.
  const std::vector<std::tuple<std::string, Kind, std::string>> expected = {
      {"B", Kind::Float, "0.1"},
      {"Z", Kind::Float, "-0"},
      {"_", Kind::Float, "1e-45"},
      {"a", Kind::String, ""},
      {"a0", Kind::Int, "-42"},
      {"b", Kind::String, "multi\nline"},
      {"\xc3\xa9l\xc3\xa8ve", Kind::Int, "3"},
  };
  // Stops the test on a wrong count, since the loop indexes both lists by the same number.
  ASSERT_EQ(dump.size(), expected.size());
  for (std::size_t i = 0; i < dump.size(); ++i) {
    EXPECT_EQ(dump[i].key, std::get<0>(expected[i])) << i;
    EXPECT_EQ(dump[i].kind, std::get<1>(expected[i])) << i;
    EXPECT_EQ(dump[i].value, std::get<2>(expected[i])) << i;
  }
}

// No stale value may be served: a second connection's write is read at once, both ways.
TEST(PrefsStore, TwoStoresOnOneFileSeeEachOthersWrites) {
  const std::string path = TestSupport::ScratchDir("prefs-two-stores") + "/prefs.db";
  PrefsStore first(path);
  PrefsStore second(path);
  first.SetInt("coins", 10);
  EXPECT_EQ(second.GetInt("coins"), 10);
  second.SetInt("coins", 11);
  EXPECT_EQ(first.GetInt("coins"), 11);
  // Deletes must cross over as well: a key remembered by the first store would still be found
  // here.
  second.DeleteKey("coins");
  EXPECT_FALSE(first.HasKey("coins"));
}

TEST(PrefsStore, CheckpointLeavesEveryValueInTheMainFile) {
  const std::string dir = TestSupport::ScratchDir("prefs-checkpoint");
  const std::string path = dir + "/prefs.db";
  PrefsStore store(path);
  for (int i = 0; i < 50; ++i)
    store.SetInt(fmt::format("level{}", i), i * 3);
  // Makes sure there is something to move: with an empty log the checks below would pass without
  // any checkpoint.
  EXPECT_GT(WalSize(path), 0u);

  store.Checkpoint();
  EXPECT_EQ(store.LogFrames(), 0);

  // The main file alone, as a power cut right now would leave it, holds every value.
  const std::string copy = dir + "/copy.db";
  // Only the main file is copied, not the "-wal" file beside it. A value still waiting in the log
  // would be absent from the copy and read as -1; level49, for one, must read 147.
  std::filesystem::copy_file(path, copy);
  const PrefsStore fromCopy(copy);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(fromCopy.GetInt(fmt::format("level{}", i), -1), i * 3);

  // And the store goes on writing after it.
  store.SetInt("after", 1);
  EXPECT_EQ(store.GetInt("after"), 1);

  PrefsStore memory("");
  memory.SetInt("x", 1);
  // A store in memory has no log file to empty, yet the call must be accepted and leave the values
  // in place.
  memory.Checkpoint();
  EXPECT_EQ(memory.GetInt("x"), 1);
}

// Engine::Prefs takes no store as an argument; its calls reach the store of the world that is
// alive, so a world must exist before the first of them.
TEST(PrefsStore, PrefsFacadeWritesToTheWorldsStore) {
  const std::string path = TestSupport::ScratchDir("prefs-facade") + "/prefs.db";
  {
    // The world lives in this scope so that its store is closed before the file is opened again
    // below.
    TestSupport::HeadlessWorld world(1, path);
    Engine::Prefs::SetInt("level", 12);
    Engine::Prefs::SetFloat("volume", 0.75f);
    Engine::Prefs::SetString("gun", "Gun_3");
    Engine::Prefs::SetInt("temp", 1);
    Engine::Prefs::DeleteKey("temp");
    world.RunFrames(2);
    EXPECT_EQ(Engine::Prefs::GetInt("level"), 12);
    EXPECT_FALSE(Engine::Prefs::HasKey("temp"));
    EXPECT_GT(WalSize(path), 0u);

    world->SetFocus(false);  // losing focus makes the values durable
    EXPECT_EQ(world->Prefs().LogFrames(), 0);
    Engine::Prefs::SetInt("level", 13);
    // One small write after the log was emptied puts one page in it, which gives Save something to
    // move in the next step.
    EXPECT_EQ(world->Prefs().LogFrames(), 1);
    Engine::Prefs::Save();
    EXPECT_EQ(world->Prefs().LogFrames(), 0);
  }
  const PrefsStore reopened(path);
  EXPECT_EQ(reopened.GetInt("level"), 13);
  EXPECT_EQ(reopened.GetFloat("volume"), 0.75f);
  EXPECT_EQ(reopened.GetString("gun"), "Gun_3");

  // Made after the first world is gone, so the same static calls now reach this one. It is given
  // no path and keeps its values in memory.
  TestSupport::HeadlessWorld inMemory;
  EXPECT_TRUE(inMemory->Prefs().InMemory());
  Engine::Prefs::SetInt("level", 2);
  EXPECT_EQ(Engine::Prefs::GetInt("level"), 2);
  Engine::Prefs::DeleteAll();
  EXPECT_FALSE(Engine::Prefs::HasKey("level"));
}

}  // namespace

// Another program (or an older bug) may have saved an integer that an int cannot hold: it reads
// as the default with a warning, never wrapped into some other number.
TEST(PrefsStore, AnIntegerOutsideAnIntReadsAsTheDefaultWithAWarning) {
  const std::string path = TestSupport::ScratchDir("prefs-wide-int") + "/prefs.db";
  { PrefsStore(path).SetInt("fits", std::numeric_limits<int>::min()); }
  // Cut to 32 bits, 9999999999 would read as 1410065407 and 2147483648 as -2147483648. The last
  // two values lie just one step outside the range of an int on either side, and "fits" holds the
  // lowest value still inside it.
  const std::vector<std::int64_t> wide = {9999999999LL, -9999999999LL, 2147483648LL, -2147483649LL};
  {
    // SetInt takes an int and cannot write such values, so a plain SQLite connection plays the
    // other program. The store above has already created the table and closed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    for (std::size_t i = 0; i < wide.size(); ++i) {
      const std::string sql =
          fmt::format("INSERT INTO prefs(key, kind, ival) VALUES('wide{}', 1, {})", i, wide[i]);
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
  }
  const PrefsStore store(path);
  EXPECT_EQ(store.GetInt("fits", 7), std::numeric_limits<int>::min());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const std::string key = fmt::format("wide{}", i);
    const int warnings = Engine::Log::WarningCount();
    EXPECT_EQ(store.GetInt(key, 7), 7) << wide[i];
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1);
    const std::string problem(Engine::Log::LastProblem());
    EXPECT_NE(problem.find(key), std::string::npos) << problem;
    // The warning must name the number that was really saved, so the entry can be traced.
    EXPECT_NE(problem.find(std::to_string(wide[i])), std::string::npos) << problem;
  }
  // The dump shows what is really saved.
  const std::vector<PrefsStore::Entry> dump = store.Dump();
  // The four wide values and "fits". In byte order "fits" comes before "wide0", so the entry at
  // index 1 is the first wide value.
  ASSERT_EQ(dump.size(), wide.size() + 1);
  EXPECT_EQ(dump[1].value, "9999999999");
}

// A read-only store only looks: nothing beside the file is created, renamed or written, and a
// file it cannot read says why instead of being replaced.
TEST(PrefsStore, ReadOnlyStoreChangesNothing) {
  const std::string dir = TestSupport::ScratchDir("prefs-read-only");
  PrefsStore::OpenOptions readOnly;
  readOnly.readOnly = true;
  // Lists the names in the folder. A directory iterator promises no order, so they are sorted to
  // make two listings comparable.
  const auto files = [&dir] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  const std::string sound = dir + "/sound.db";
  {
    PrefsStore writer(sound);
    writer.SetInt("level", 4);
  }
  // Taken once the writer has closed, so the files that only an open connection keeps are not
  // counted as part of the folder.
  const std::vector<std::string> before = files();
  {
    PrefsStore store(sound, readOnly);
    EXPECT_TRUE(store.OpenProblem().empty()) << store.OpenProblem();
    EXPECT_EQ(store.GetInt("level"), 4);
    // The store must admit that it is not saving, although SetInt still takes values and GetInt
    // answers them.
    EXPECT_EQ(store.State(), PrefsStore::SaveState::NotSaving);
    store.SetInt("level", 5);  // held in memory only
    EXPECT_EQ(store.GetInt("level"), 5);
    store.Checkpoint();
  }
  EXPECT_EQ(files(), before);
  // A new store still reads 4, so the 5 was gone with the store that held it and the checkpoint
  // did not write it out.
  EXPECT_EQ(PrefsStore(sound, readOnly).GetInt("level"), 4);

  const std::string garbage = dir + "/garbage.db";
  {
    std::ofstream out(garbage, std::ios::binary);
    // An SQLite file begins with a fixed 16-byte text. These bytes do not match it, so the library
    // reports that the file is not a database.
    out << std::string(3000, 'g');
  }
  const std::vector<std::string> withGarbage = files();
  // In read-only use the problem is handed to the caller through OpenProblem, and the error log
  // must stay as it was.
  const int errors = Engine::Log::ErrorCount();
  {
    const PrefsStore store(garbage, readOnly);
    EXPECT_TRUE(store.FileDamaged());
    EXPECT_NE(store.OpenProblem().find("not a database"), std::string::npos) << store.OpenProblem();
    EXPECT_TRUE(store.Dump().empty());
    EXPECT_TRUE(store.SetAsidePath().empty());
  }
  EXPECT_EQ(files(), withGarbage);
  EXPECT_EQ(Engine::Log::ErrorCount(), errors);

  const PrefsStore missing(dir + "/missing.db", readOnly);
  EXPECT_FALSE(missing.OpenProblem().empty());
  // A file that does not exist is a problem but not damage, and trying to open it must not create
  // it.
  EXPECT_FALSE(missing.FileDamaged());
  EXPECT_EQ(files(), withGarbage);
}
