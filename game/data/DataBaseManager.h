#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ConfigData.h"
#include "game/data/FixedLevelData.h"
#include "game/data/GunData.h"
#include "game/data/Singleton.h"

namespace Engine {
struct TextAsset;
}

namespace DataCore {

/// The one way into the level document and the player's saved progress. Every operation reads
/// or writes the preferences store at once; nothing is cached. Reached as
/// DataBaseManager::Instance().
class DataBaseManager : public Singleton<DataBaseManager> {
 public:
  /// Unlock progress a gun of type t gains per step, entry t - 1 (0.3333 is that decimal).
  static constexpr std::array<float, CONFIG::AMOUNT_GUN_TYPES> PROGRESS_GUNS = {
      0.5f, 0.3333f, 0.3333f, 0.2f, 0.1f};
  /// Resource path of the level document when no `configTextAsset` is configured.
  static constexpr std::string_view CONFIG_TEXT_PATH = "levels";

  /// Configured: the level document; when null at creation, "levels" is loaded.
  const Engine::TextAsset* configTextAsset = nullptr;
  /// The parsed level document; set once when the object is created. Empty when the document
  /// was unsound (the fault is logged at error level and the game asked to quit).
  ConfigData configData;

  /// Marks gun 1 of every type owned, then parses the level document.
  void Awake() override;

  // Levels and the level sequence.
  /// The record of level number `level`; a number with no record logs an error and answers
  /// record 1 (or an empty record when there is none).
  [[nodiscard]] const FixedLevelData& GetFixedLevelData(int level) const;
  [[nodiscard]] int GetAmountFixedLevel() const;
  /// The saved level, 1 and up; a saved value below 1 reads as 1 (warned once).
  [[nodiscard]] int GetCurrentLevel() const;
  void SetCurrentLevel(int level);
  /// Saves the numbers joined by "_" as the level sequence (an empty list saves "").
  void SetDataLevel(const std::vector<int>& data);
  /// Saves the text unchanged as the level sequence.
  void SetDataLevel(std::string_view value);
  /// Saves a fresh shuffle of 1 to AMOUNT_LEVEL as the level sequence.
  void RandomDataLevel();
  /// The saved level sequence with "_" stripped from both ends ("" when never saved).
  [[nodiscard]] std::string GetDataLevel() const;
  /// The record number to play above level AMOUNT_LEVEL: the sequence's first entry, creating
  /// the sequence when empty and replacing it (with a warning) when damaged.
  int GetDataLevelIndex();
  /// Drops the entry just played; with one entry left, a fresh shuffle replaces the sequence.
  void CutDataLevelValue();

  // Saved progress.
  [[nodiscard]] int GetMoney() const;
  void SetMoney(int money);
  /// 1 on, 0 off.
  [[nodiscard]] int GetSoundStatus() const;
  void SetSoundStatus(int status);
  /// 1 on, 0 off.
  [[nodiscard]] int GetVibrateStatus() const;
  void SetVibrateStatus(int status);
  /// Unlock progress of gun `index` of gun type `type` (both from 1), 0 to 1.
  [[nodiscard]] float GetUnlockProgressGun(int type, int index) const;
  void SetUnlockProgressGun(int type, int index, float value);
  /// 1 when the gun is owned.
  [[nodiscard]] int GetUnlockedGunValue(int type, int index) const;
  void SetUnlockedGunValue(int type, int index, int value);
  /// The equipped gun number of the type, 1 to 5. A saved number outside 1 to 5, or naming a gun
  /// not unlocked, reads as gun 1 (warned once per World and value).
  [[nodiscard]] int GetIndexOfChoosedGun(int type) const;
  void SetIndexOfChoosedGun(int type, int index);
  /// 1 once the rating popup has been shown.
  [[nodiscard]] int GetRateViewStatus() const;
  void SetRateViewStatus(int status);
  /// The highest block-line index destroyed so far.
  [[nodiscard]] int GetHighscoreBlock() const;
  void SetHighscoreBlock(int score);
  /// Gun 1 of every type owned with full progress; run at every creation.
  void SetDefaultGunData();
  /// Gun 2 of types 1 and 2 is given away instead of won.
  [[nodiscard]] bool IsFreeGun(const GunData& data) const;

 private:
  /// The saved sequence when every entry is a level number, else a fresh shuffle (warned).
  std::string SoundDataLevel();
};

}  // namespace DataCore
