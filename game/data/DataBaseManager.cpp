/*
 * Fills the level table once in Awake and passes the player's saved values to and from the
 * preferences store, under fixed keys or keys composed per gun. GetFixedLevelData answers from
 * that table, so it depends on Awake having run. The level sequence is a text of numbers joined by
 * "_": GetDataLevelIndex reads its first entry and CutDataLevelValue later drops it, and both go
 * through SoundDataLevel, which swaps a damaged text for a fresh shuffle. A bad level or chosen
 * gun is instead replaced in the answer alone, and the store keeps the bad value.
 */
#include "game/data/DataBaseManager.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/data/CONFIG.h"
#include "game/data/Extensions.h"
#include "game/data/LevelDocument.h"

namespace DataCore {
namespace {

// Composite keys are built on the stack: the shop and the magazines read them often.
class Key {
 public:
  // The format string is checked against the argument types at compile time. A key longer than the
  // 64-byte buffer is cut off at its end, so two long keys that differ late could become equal.
  template <typename... A>
  explicit Key(fmt::format_string<A...> f, A&&... a) {
    const auto r = fmt::format_to_n(buffer_.data(), buffer_.size(), f, std::forward<A>(a)...);
    // format_to_n reports the length the whole text would have had, which can exceed what was
    // written; the minimum keeps View inside the buffer.
    size_ = std::min(r.size, buffer_.size());
  }
  // The view points into this object, so the Key must outlive it. A temporary Key passed straight
  // into a call lives until that call returns.
  [[nodiscard]] std::string_view View() const noexcept { return {buffer_.data(), size_}; }

 private:
  std::array<char, 64> buffer_{};
  std::size_t size_ = 0;
};

// Shares its prefix with UnlockedKey; the PROGRESS suffix keeps a gun's float progress from
// colliding with its integer owned flag.
Key ProgressKey(int type, int index) {
  return Key("{}_{}_{}_PROGRESS", CONFIG::KEY_UNLOCKED_GUN, type, index);
}
Key UnlockedKey(int type, int index) {
  return Key("{}_{}_{}", CONFIG::KEY_UNLOCKED_GUN, type, index);
}
Key ChoosedKey(int type) {
  return Key("{}_{}", CONFIG::KEY_INDEX_CHOOSED_GUN, type);
}

// A sequence entry is sound when it is decimal digits naming a record, 1 to AMOUNT_LEVEL.
bool IsLevelEntry(std::string_view piece) {
  // Nine digits reach at most 999999999, which fits an int, so the loop below cannot overflow.
  // Leading zeros are accepted: "007" counts as 7.
  if (piece.empty() || piece.size() > 9) return false;
  int value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= CONFIG::AMOUNT_LEVEL;
}

// Cuts at each "_" and keeps empty pieces: "3__5" gives "3", "" and "5", and an empty text gives
// one empty piece, so front() is valid on the result. The pieces are views into `s`, whose text
// must stay alive and unchanged while they are used.
std::vector<std::string_view> SplitSequence(std::string_view s) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = s.find('_', start);
    pieces.push_back(s.substr(start, cut == std::string_view::npos ? cut : cut - start));
    if (cut == std::string_view::npos) return pieces;
    start = cut + 1;
  }
}

// A damaged saved value is read as its default on every read (the chosen gun is read on every
// shot), but told once per World and value.
Engine::ClassWide<std::set<std::string>> g_warnedSaves;

// The set's insert reports whether the pair was new, so a repeat of the same key and value answers
// false, while another bad value under the same key is told again.
bool FirstWarning(std::string_view key, int value) {
  return g_warnedSaves.Get().insert(fmt::format("{}={}", key, value)).second;
}

}  // namespace

void DataBaseManager::Awake() {
  // Comes before the document is looked for, so gun 1 is marked owned even when loading fails
  // below.
  SetDefaultGunData();
  if (!configTextAsset) {
    configTextAsset = Engine::Resources::LoadText(CONFIG_TEXT_PATH);
    // Start-up has parsed the registry's level document already.
    const auto* parsed =
        Engine::Resources::Registry().FindData<ConfigData>(LevelDocument::DATA_PATH);
    // Copying the finished parse saves a second one. A document configured beforehand skips this
    // branch and is parsed from its own text.
    if (configTextAsset && parsed) {
      configData = *parsed;
      return;
    }
  }
  if (!configTextAsset) {
    Engine::Log::Error("DataBaseManager: no level document at '{}'; the game cannot start",
                       CONFIG_TEXT_PATH);
    GetGameObject().GetWorld().RequestQuit();
    return;
  }
  std::string error;
  if (!LoadConfigData(configTextAsset->text, configData, error)) {
    Engine::Log::Error("DataBaseManager: the level document '{}' is unsound; the game stops:\n{}",
                       configTextAsset->path, error);
    GetGameObject().GetWorld().RequestQuit();
  }
}

// The reference points into configData or at a static empty record, so it must not be kept across
// a change to configData.
const FixedLevelData& DataBaseManager::GetFixedLevelData(int level) const {
  if (const auto it = configData.level.find(std::to_string(level)); it != configData.level.end()) {
    return it->second;
  }
  // Static because a reference to it is returned and must outlive the call.
  static const FixedLevelData EMPTY{};
  const auto first = configData.level.find("1");
  Engine::Log::Error(
      "DataBaseManager: the level document has no record for level {}; {}", level,
      first != configData.level.end() ? "playing record 1" : "playing an empty track");
  return first != configData.level.end() ? first->second : EMPTY;
}

int DataBaseManager::GetAmountFixedLevel() const {
  return static_cast<int>(configData.level.size());
}

int DataBaseManager::GetCurrentLevel() const {
  const int level = Engine::Prefs::GetInt(CONFIG::KEY_CURRENT_LEVEL, 1);
  if (level >= 1) return level;
  if (FirstWarning(CONFIG::KEY_CURRENT_LEVEL, level))
    Engine::Log::Warning("DataBaseManager: saved level {} is not a level number; playing level 1",
                         level);
  return 1;
}

void DataBaseManager::SetCurrentLevel(int level) {
  Engine::Prefs::SetInt(CONFIG::KEY_CURRENT_LEVEL, level);
}

void DataBaseManager::SetDataLevel(const std::vector<int>& data) {
  SetDataLevel(std::string_view(fmt::format("{}", fmt::join(data, "_"))));
}

void DataBaseManager::SetDataLevel(std::string_view value) {
  Engine::Prefs::SetString(CONFIG::KEY_DATA_LEVEL, value);
}

// Each number from 1 to AMOUNT_LEVEL occurs once, so no level repeats within one sequence.
void DataBaseManager::RandomDataLevel() {
  std::vector<int> levels(CONFIG::AMOUNT_LEVEL, 0);
  std::iota(levels.begin(), levels.end(), 1);
  Extensions::Shuffle(levels);
  SetDataLevel(levels);
}

std::string DataBaseManager::GetDataLevel() const {
  const std::string saved = Engine::Prefs::GetString(CONFIG::KEY_DATA_LEVEL, "");
  const std::size_t first = saved.find_first_not_of('_');
  if (first == std::string::npos) return {};
  // "_4_7_" gives "4_7". A text of underscores alone has already left as empty above.
  return saved.substr(first, saved.find_last_not_of('_') - first + 1);
}

// An empty sequence is returned as it is, not replaced: GetDataLevelIndex creates one then, and
// CutDataLevelValue has nothing to drop.
std::string DataBaseManager::SoundDataLevel() {
  std::string s = GetDataLevel();
  if (s.empty()) return s;
  for (const std::string_view piece : SplitSequence(s)) {
    if (!IsLevelEntry(piece)) {
      Engine::Log::Warning(
          "DataBaseManager: saved level sequence '{}' is damaged (entry '{}' is not a level 1 to "
          "{}); starting a fresh shuffle",
          s, piece, CONFIG::AMOUNT_LEVEL);
      RandomDataLevel();
      return GetDataLevel();
    }
  }
  return s;
}

// Reading does not use the entry up; repeated calls give the same number until CutDataLevelValue
// or a new sequence changes it.
int DataBaseManager::GetDataLevelIndex() {
  std::string s = SoundDataLevel();
  if (s.empty()) {
    RandomDataLevel();
    s = GetDataLevel();
  }
  const std::string_view first = SplitSequence(s).front();
  // The entry has passed IsLevelEntry or comes from a fresh shuffle, so it needs no digit or
  // overflow check here.
  int value = 0;
  for (const char c : first)
    value = value * 10 + (c - '0');
  return value;
}

// With "5_2_9" saved, "2_9" remains. Call it after the level has been played, since the next
// GetDataLevelIndex reads the new front.
void DataBaseManager::CutDataLevelValue() {
  const std::string saved = GetDataLevel();
  if (saved.empty()) return;
  const std::string s = SoundDataLevel();
  // A damaged sequence has just been replaced by a fresh one; the entry played is not in it.
  if (s != saved) return;
  const std::vector<std::string_view> pieces = SplitSequence(s);
  if (pieces.size() < 2) {
    RandomDataLevel();
    return;
  }
  // The extra 1 skips the "_" after the first entry; at least two pieces exist here, so that
  // separator is present.
  SetDataLevel(std::string_view(s).substr(pieces.front().size() + 1));
}

int DataBaseManager::GetMoney() const {
  return Engine::Prefs::GetInt(CONFIG::KEY_MONEY, 0);
}
void DataBaseManager::SetMoney(int money) {
  Engine::Prefs::SetInt(CONFIG::KEY_MONEY, money);
}

int DataBaseManager::GetSoundStatus() const {
  return Engine::Prefs::GetInt(CONFIG::KEY_SOUND, 1);
}
void DataBaseManager::SetSoundStatus(int status) {
  Engine::Prefs::SetInt(CONFIG::KEY_SOUND, status);
}

int DataBaseManager::GetVibrateStatus() const {
  return Engine::Prefs::GetInt(CONFIG::KEY_VIBRATE, 1);
}
void DataBaseManager::SetVibrateStatus(int status) {
  Engine::Prefs::SetInt(CONFIG::KEY_VIBRATE, status);
}

float DataBaseManager::GetUnlockProgressGun(int type, int index) const {
  return Engine::Prefs::GetFloat(ProgressKey(type, index).View(), 0.0f);
}
void DataBaseManager::SetUnlockProgressGun(int type, int index, float value) {
  Engine::Prefs::SetFloat(ProgressKey(type, index).View(), value);
}

int DataBaseManager::GetUnlockedGunValue(int type, int index) const {
  return Engine::Prefs::GetInt(UnlockedKey(type, index).View(), 0);
}
void DataBaseManager::SetUnlockedGunValue(int type, int index, int value) {
  Engine::Prefs::SetInt(UnlockedKey(type, index).View(), value);
}

// The rejected number stays in the store, so a choice of a locked gun takes effect again once that
// gun's owned value becomes 1.
int DataBaseManager::GetIndexOfChoosedGun(int type) const {
  const Key key = ChoosedKey(type);
  const int index = Engine::Prefs::GetInt(key.View(), 1);
  // Gun 1 is owned from the first start; anything else must name an owned gun of the table.
  if (index == 1) return 1;
  const bool known = index >= 1 && index <= CONFIG::AMOUNT_GUNS;
  if (known && GetUnlockedGunValue(type, index) == 1) return index;
  if (FirstWarning(key.View(), index))
    Engine::Log::Warning("DataBaseManager: saved {} {} is {}; using gun 1", key.View(), index,
                         known ? "a gun not unlocked" : "not a gun number 1 to 5");
  return 1;
}
void DataBaseManager::SetIndexOfChoosedGun(int type, int index) {
  Engine::Prefs::SetInt(ChoosedKey(type).View(), index);
}

int DataBaseManager::GetRateViewStatus() const {
  return Engine::Prefs::GetInt(CONFIG::KEY_CHECK_RATE_VIEW, 0);
}
void DataBaseManager::SetRateViewStatus(int status) {
  Engine::Prefs::SetInt(CONFIG::KEY_CHECK_RATE_VIEW, status);
}

int DataBaseManager::GetHighscoreBlock() const {
  return Engine::Prefs::GetInt(CONFIG::KEY_HIGHSCORE_BLOCK, 0);
}
void DataBaseManager::SetHighscoreBlock(int score) {
  Engine::Prefs::SetInt(CONFIG::KEY_HIGHSCORE_BLOCK, score);
}

void DataBaseManager::SetDefaultGunData() {
  for (int type = 1; type <= CONFIG::AMOUNT_GUN_TYPES; ++type) {
    SetUnlockProgressGun(type, 1, 1.0f);
    SetUnlockedGunValue(type, 1, 1);
  }
}

bool DataBaseManager::IsFreeGun(const GunData& data) const {
  return (data.type == 1 || data.type == 2) && data.index == 2;
}

}  // namespace DataCore
