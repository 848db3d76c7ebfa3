/*
 * Checks the saved player values (money, settings, guns, level) and the underscore-joined sequence
 * that picks a level record once the player is past level 50. Each test builds a HeadlessWorld and
 * then asks for DataBaseManager::Instance(). Values that startup has to meet, such as old saves or
 * a replaced level document, are put in place between those two steps. The tests write through the
 * manager and read Engine::Prefs directly, or the other way round, so that key names and stored
 * text are pinned as well as return values. Log counters are sampled before the act and compared
 * after it.
 */
#include "game/data/DataBaseManager.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/data/CONFIG.h"
#include "tests/support/HeadlessWorld.h"

using DataCore::DataBaseManager;

namespace {

// Splits at each '_'. On the last piece find gives npos, which min clamps to the text length, so
// start ends one past it: "5_9" cuts at 1 and 3, then start is 4 and the loop stops. An empty
// piece makes std::stoi throw, so callers pass a non-empty sequence.
std::vector<int> Entries(const std::string& sequence) {
  std::vector<int> entries;
  std::size_t start = 0;
  // The comparison includes the length itself, so a trailing '_' yields an empty last piece and a
  // throw instead of being ignored.
  while (start <= sequence.size()) {
    const std::size_t cut = std::min(sequence.find('_', start), sequence.size());
    entries.push_back(std::stoi(sequence.substr(start, cut - start)));
    start = cut + 1;
  }
  return entries;
}

// Sorting first makes the order irrelevant: a missing, repeated or out-of-range level leaves the
// list different from 1 to 50.
bool IsFullSequence(const std::string& sequence) {
  std::vector<int> entries = Entries(sequence);
  std::sort(entries.begin(), entries.end());
  std::vector<int> expected(CONFIG::AMOUNT_LEVEL, 0);
  for (int i = 0; i < CONFIG::AMOUNT_LEVEL; ++i)
    expected[static_cast<std::size_t>(i)] = i + 1;
  return entries == expected;
}

// How the run picks the record of the current level.
int RecordToPlay(DataBaseManager& db) {
  // Levels 1 to 50 use their own number. From 51 on the front entry of the sequence decides, and
  // asking for it creates the sequence when none is saved, so this read can write to the prefs.
  const int level = db.GetCurrentLevel();
  return level > CONFIG::AMOUNT_LEVEL ? db.GetDataLevelIndex() : level;
}

// What the win screen does with the level.
void Win(DataBaseManager& db) {
  db.SetCurrentLevel(db.GetCurrentLevel() + 1);
  // The cut drops the front entry without regard to the level; LevelSequenceText cuts a sequence
  // while still at level 1. With nothing saved there is nothing to drop, which is why early wins
  // leave the key absent.
  db.CutDataLevelValue();
}

}  // namespace

TEST(DataBaseManager, FreshInstallDefaults) {
  TestSupport::HeadlessWorld world;
  DataBaseManager& db = *DataBaseManager::Instance();
  // These defaults hold only while the prefs are empty, so the tests depend on each new world
  // starting without saved values.
  EXPECT_EQ(db.GetMoney(), 0);
  EXPECT_EQ(db.GetSoundStatus(), 1);
  EXPECT_EQ(db.GetVibrateStatus(), 1);
  EXPECT_EQ(db.GetRateViewStatus(), 0);
  EXPECT_EQ(db.GetHighscoreBlock(), 0);
  EXPECT_EQ(db.GetIndexOfChoosedGun(3), 1);
  // Gun 2 is asked for because gun 1 of each type is granted at startup and would not show the
  // default.
  EXPECT_EQ(db.GetUnlockProgressGun(3, 2), 0.0f);
  EXPECT_EQ(db.GetUnlockedGunValue(3, 2), 0);
  EXPECT_EQ(db.GetCurrentLevel(), 1);
  EXPECT_EQ(db.GetDataLevel(), "");
  EXPECT_EQ(db.GetAmountFixedLevel(), 50);
  EXPECT_FALSE(Engine::Prefs::HasKey(CONFIG::KEY_FIRST_OPEN_APP));
}

TEST(DataBaseManager, EveryStartOwnsGunOneOfEachType) {
  TestSupport::HeadlessWorld world;
  // Saved before Instance(), so startup meets values that contradict the grant and has to
  // overwrite them: 0.4 becomes 1, and the flag 0 becomes 1.
  Engine::Prefs::SetFloat("UNLOCKED_GUN_TALVRIX_1_1_PROGRESS", 0.4f);
  Engine::Prefs::SetInt("UNLOCKED_GUN_TALVRIX_4_1", 0);
  DataBaseManager& db = *DataBaseManager::Instance();
  for (int type = 1; type <= CONFIG::AMOUNT_GUN_TYPES; ++type) {
    EXPECT_EQ(db.GetUnlockProgressGun(type, 1), 1.0f) << "type " << type;
    EXPECT_EQ(db.GetUnlockedGunValue(type, 1), 1) << "type " << type;
    EXPECT_EQ(db.GetUnlockedGunValue(type, 2), 0) << "type " << type;
  }
}

TEST(DataBaseManager, EachValueLivesUnderItsOwnKeyUncached) {
  TestSupport::HeadlessWorld world;
  DataBaseManager& db = *DataBaseManager::Instance();
  db.SetMoney(250);
  EXPECT_EQ(db.GetMoney(), 250);
  db.SetSoundStatus(0);
  db.SetVibrateStatus(0);
  db.SetRateViewStatus(1);
  db.SetHighscoreBlock(7);
  db.SetCurrentLevel(12);
  db.SetIndexOfChoosedGun(4, 3);
  db.SetUnlockedGunValue(2, 3, 1);
  db.SetUnlockProgressGun(5, 4, 0.6f);
  db.SetDataLevel("3_4");

  // Keys are spelled out here instead of taken from CONFIG. A renamed key would orphan what
  // players have already saved, and a test built from the same constant would not notice.
  EXPECT_EQ(Engine::Prefs::GetInt("PLAYER_MONEY_TALVRIX"), 250);
  // The fallback of 1 differs from the saved 0, so a missing key fails here instead of passing by
  // accident.
  EXPECT_EQ(Engine::Prefs::GetInt("SOUND_TALVRIX", 1), 0);
  EXPECT_EQ(Engine::Prefs::GetInt("VIBRATE_TALVRIX", 1), 0);
  EXPECT_EQ(Engine::Prefs::GetInt("CHECK_RATE_VIEW_TALVRIX"), 1);
  EXPECT_EQ(Engine::Prefs::GetInt("HIGHSCORE_BLOCK_TALVRIX"), 7);
  EXPECT_EQ(Engine::Prefs::GetInt("CURRENT_LEVEL_TALVRIX"), 12);
  EXPECT_EQ(Engine::Prefs::GetInt("INDEX_CHOOSED_GUN_TALVRIX_4"), 3);
  // The suffix is type, then index. The progress key below adds _PROGRESS to the same stem, so
  // swapping the two numbers or dropping the ending would make guns share a value.
  EXPECT_EQ(Engine::Prefs::GetInt("UNLOCKED_GUN_TALVRIX_2_3"), 1);
  EXPECT_FLOAT_EQ(Engine::Prefs::GetFloat("UNLOCKED_GUN_TALVRIX_5_4_PROGRESS"), 0.6f);
  EXPECT_EQ(Engine::Prefs::GetString("DATA_LEVEL_TALVRIX"), "3_4");

  // Written behind its back, read at once: nothing is cached.
  Engine::Prefs::SetInt("PLAYER_MONEY_TALVRIX", 90);
  EXPECT_EQ(db.GetMoney(), 90);
}

TEST(DataBaseManager, GunProgressAndFlagAreDifferentKeys) {
  TestSupport::HeadlessWorld world;
  DataBaseManager& db = *DataBaseManager::Instance();
  db.SetUnlockProgressGun(2, 3, 0.6666f);
  EXPECT_EQ(db.GetUnlockedGunValue(2, 3), 0);
  // The getter gives 0 both for a saved 0 and for no key at all; HasKey tells that setting the
  // progress wrote no flag.
  EXPECT_FALSE(Engine::Prefs::HasKey("UNLOCKED_GUN_TALVRIX_2_3"));
  db.SetUnlockedGunValue(2, 3, 1);
  EXPECT_FLOAT_EQ(db.GetUnlockProgressGun(2, 3), 0.6666f);
}

TEST(DataBaseManager, FreeGunsAreGunTwoOfTypesOneAndTwo) {
  TestSupport::HeadlessWorld world;
  const DataBaseManager& db = *DataBaseManager::Instance();
  // The false rows each spoil one half of the rule: {3, 2} and {5, 2} have the right index with
  // the wrong type, {1, 1} and {2, 3} the right type with the wrong index.
  const struct {
    int type;
    int index;
    bool free;
  } cases[] = {{1, 2, true},  {2, 2, true},  {3, 2, false},
               {1, 1, false}, {2, 3, false}, {5, 2, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(db.IsFreeGun({c.type, c.index}), c.free) << c.type << "," << c.index;
  }
  // Three steps add up to 0.9999 and not to 1, so a check for exactly 1.0f would miss a gun that
  // has had all three.
  EXPECT_FLOAT_EQ(DataBaseManager::PROGRESS_GUNS[1] * 3.0f, 0.9999f);
}

TEST(DataBaseManager, LevelSequenceFromFreshInstallThroughReshuffle) {
  // A fixed seed makes the shuffles below repeat from run to run.
  TestSupport::HeadlessWorld world(7);
  DataBaseManager& db = *DataBaseManager::Instance();

  EXPECT_EQ(RecordToPlay(db), 1);
  Win(db);  // a win at a level up to 50 leaves the sequence alone
  EXPECT_EQ(db.GetCurrentLevel(), 2);
  EXPECT_FALSE(Engine::Prefs::HasKey(CONFIG::KEY_DATA_LEVEL));

  // 51 is the first level without a record of its own, so the next read has to create the
  // sequence.
  db.SetCurrentLevel(51);
  const int first = RecordToPlay(db);
  const std::string created = Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL);
  ASSERT_TRUE(IsFullSequence(created)) << created;
  EXPECT_EQ(first, Entries(created)[0]);
  EXPECT_EQ(RecordToPlay(db), first) << "reading again changes nothing";

  Win(db);
  EXPECT_EQ(db.GetCurrentLevel(), 52);
  // The win removes the front entry together with its '_': "12_7_3" would become "7_3".
  EXPECT_EQ(db.GetDataLevel(), created.substr(created.find('_') + 1));
  EXPECT_EQ(RecordToPlay(db), Entries(created)[1]);

  // A lost level changes nothing: the same record is replayed.
  const std::string before = db.GetDataLevel();
  EXPECT_EQ(RecordToPlay(db), Entries(created)[1]);
  EXPECT_EQ(db.GetCurrentLevel(), 52);
  EXPECT_EQ(db.GetDataLevel(), before);

  // Levels 1 to 50 play their own record even with a sequence saved.
  db.SetCurrentLevel(9);
  EXPECT_EQ(RecordToPlay(db), 9);
  // Returns to the level reached before the detour, so that the level count and the remaining
  // entries stay in step for the loop.
  db.SetCurrentLevel(52);

  // Play out the other 48 entries; the win on the last one starts a fresh shuffle.
  for (int played = 1; played < CONFIG::AMOUNT_LEVEL; ++played) {
    EXPECT_EQ(RecordToPlay(db), Entries(created)[static_cast<std::size_t>(played)]);
    Win(db);
  }
  EXPECT_EQ(db.GetCurrentLevel(), 101);
  const std::string fresh = db.GetDataLevel();
  EXPECT_TRUE(IsFullSequence(fresh)) << fresh;
  EXPECT_EQ(RecordToPlay(db), Entries(fresh)[0]);
}

TEST(DataBaseManager, LevelSequenceText) {
  TestSupport::HeadlessWorld world;
  DataBaseManager& db = *DataBaseManager::Instance();
  db.SetDataLevel(std::vector<int>{5, 9, 1});
  EXPECT_EQ(Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL), "5_9_1");
  db.SetDataLevel(std::vector<int>{});
  // The fallback "absent" tells a saved empty text from a missing key.
  EXPECT_EQ(Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL, "absent"), "");

  // The text overload stores what it is given. Outer underscores are stripped when the value is
  // read, so the stored and the returned text can differ.
  db.SetDataLevel("_12_7");
  EXPECT_EQ(db.GetDataLevel(), "12_7");
  EXPECT_EQ(db.GetDataLevelIndex(), 12);
  db.SetDataLevel("__12_7__");
  EXPECT_EQ(db.GetDataLevel(), "12_7");
  db.CutDataLevelValue();
  // The cut works on the stripped form and saves the result, so "__12_7__" becomes "7" with no
  // underscores left over.
  EXPECT_EQ(Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL), "7");
  db.SetDataLevel("___");
  EXPECT_EQ(db.GetDataLevel(), "");
  db.CutDataLevelValue();  // empty after stripping: nothing to cut
  EXPECT_EQ(Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL), "___");
}

TEST(DataBaseManager, DamagedLevelSequenceIsReplacedWithAWarning) {
  // One bad entry condemns the whole sequence, even beside a good one as in "3_51". "12 _7" and
  // "1e1" need a strict conversion, since std::stoi would accept them as 12 and 1.
  for (const char* damaged : {"12_x_7", "12__7", "0_3", "3_51", "-4_2", "12 _7", "seven", "1e1"}) {
    TestSupport::HeadlessWorld world;
    DataBaseManager& db = *DataBaseManager::Instance();
    db.SetDataLevel(damaged);
    const int warnings = Engine::Log::WarningCount();
    const int record = db.GetDataLevelIndex();
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1) << damaged;
    EXPECT_NE(std::string(Engine::Log::LastProblem()).find(damaged), std::string::npos)
        << Engine::Log::LastProblem();
    const std::string fresh = db.GetDataLevel();
    EXPECT_TRUE(IsFullSequence(fresh)) << damaged << " -> " << fresh;
    // The returned record already comes from the replacement, so the level played and the saved
    // sequence agree.
    EXPECT_EQ(record, Entries(fresh)[0]);

    db.SetDataLevel(damaged);
    db.CutDataLevelValue();
    // All 50 entries remain: the cut replaces a damaged sequence and takes nothing off the new
    // one.
    EXPECT_TRUE(IsFullSequence(db.GetDataLevel())) << damaged;
  }
}

TEST(DataBaseManager, LevelWithoutRecordLogsAnErrorAndPlaysRecordOne) {
  TestSupport::HeadlessWorld world;
  const DataBaseManager& db = *DataBaseManager::Instance();
  // Comparing addresses shows that the getter returns a reference into configData, not a copy.
  // Records are keyed by text, hence "50".
  EXPECT_EQ(&db.GetFixedLevelData(50), &db.configData.level.at("50"));
  for (const int level : {0, 51, -3}) {
    const int errors = Engine::Log::ErrorCount();
    const DataCore::FixedLevelData& record = db.GetFixedLevelData(level);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_NE(std::string(Engine::Log::LastProblem()).find(std::to_string(level)),
              std::string::npos);
    EXPECT_EQ(&record, &db.configData.level.at("1"));
  }
}

TEST(DataBaseManager, UnsoundDocumentStopsTheGame) {
  TestSupport::HeadlessWorld world;
  // Registered before Instance(), because the manager loads the document while it is being
  // created. Record 1 is acceptable with only its level, so the first fault is the missing record
  // 2.
  world->Resources().RegisterText("levels", R"({"level": {"1": {"level": 1}}})");
  const int errors = Engine::Log::ErrorCount();
  const DataBaseManager& db = *DataBaseManager::Instance();
  // Records 2 to 50 are all missing, yet they arrive as one logged error.
  EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
  EXPECT_NE(std::string(Engine::Log::LastProblem()).find("level 2: record missing"),
            std::string::npos);
  EXPECT_TRUE(world->QuitRequested());
  EXPECT_EQ(db.GetAmountFixedLevel(), 0);
  EXPECT_EQ(db.GetUnlockedGunValue(3, 1), 1) << "the default guns are written first";
}

TEST(DataBaseManager, DamagedChosenGunReadsAsGunOneWarnedOnce) {
  struct Case {
    int saved;
    bool unlocked;
    int read;
  };
  // Four values lie outside 1 to 5. A saved 3 is in range but counts only when that gun is
  // unlocked, so it reads as 1 in one row and 3 in the next. Gun 1 needs no flag set here because
  // startup grants it.
  for (const Case c :
       {Case{9, false, 1}, Case{0, false, 1}, Case{-1, false, 1}, Case{INT_MIN, false, 1},
        Case{3, false, 1}, Case{3, true, 3}, Case{5, true, 5}, Case{1, false, 1}}) {
    TestSupport::HeadlessWorld world;
    DataBaseManager& db = *DataBaseManager::Instance();
    db.SetIndexOfChoosedGun(3, c.saved);
    if (c.unlocked) db.SetUnlockedGunValue(3, c.saved, 1);
    // Sampled after the setup, so only warnings caused by the reads are counted.
    const int warnings = Engine::Log::WarningCount();
    // Every shot reads it: the fault is told once, not once per read.
    for (int read = 0; read < 3; ++read)
      EXPECT_EQ(db.GetIndexOfChoosedGun(3), c.read) << c.saved;
    const bool damaged = c.read != c.saved;
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + (damaged ? 1 : 0)) << c.saved;
    if (damaged) {
      EXPECT_NE(std::string(Engine::Log::LastProblem()).find("INDEX_CHOOSED_GUN_TALVRIX_3"),
                std::string::npos)
          << Engine::Log::LastProblem();
    }
    // The other types are untouched.
    EXPECT_EQ(db.GetIndexOfChoosedGun(2), 1);
  }
}

TEST(DataBaseManager, SavedLevelBelowOneReadsAsLevelOne) {
  for (const int saved : {0, -7, INT_MIN}) {
    TestSupport::HeadlessWorld world;
    DataBaseManager& db = *DataBaseManager::Instance();
    // The setter stores the bad value unchanged; the correction and its single warning happen on
    // reading.
    db.SetCurrentLevel(saved);
    const int warnings = Engine::Log::WarningCount();
    EXPECT_EQ(db.GetCurrentLevel(), 1) << saved;
    EXPECT_EQ(db.GetCurrentLevel(), 1) << saved;
    EXPECT_EQ(Engine::Log::WarningCount(), warnings + 1) << saved;
  }
}
