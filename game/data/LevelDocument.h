#pragma once

#include <string>
#include <string_view>

#include "game/data/CONFIG.h"
#include "game/data/ConfigData.h"

namespace DataCore {

/// The limits a level document keeps, checked once when it is parsed. The pool sizes are those
/// the track's pools offer after each top-up.
class LevelDocument {
 public:
  /// Largest loose-bullet group: the track has one group pool per size 1 to this.
  static constexpr int MAX_GROUP_SIZE = 6;
  /// Groups of one size a level may place (each size's pool holds 10).
  static constexpr int MAX_GROUPS_OF_ONE_SIZE = 10;
  /// Sign-board lines a level may place (the board pool holds 20 boards, two per line).
  static constexpr int MAX_SIGN_BOARD_LINES = 10;
  /// Longest track, in lines.
  static constexpr int MAX_TRACK_LINES = 60;
  /// Largest "+N" of a sign board: what all magazines together hold.
  static constexpr int MAX_BOARD_BULLETS = CONFIG::TOTAL_MAGAZINE_CAPACITY;
  /// Largest enemy-level template number ("EnemyLevels/<n>").
  static constexpr int MAX_ENEMY_LEVEL = 999;
  /// Upper bound of the designer's counters (`totalAmmo`, `lineRoad`, ...), which no code reads.
  static constexpr int MAX_COUNTER = 9999;
  /// Where start-up registers the ConfigData it parsed from the registry's level document, so
  /// that nothing parses it again.
  static constexpr std::string_view DATA_PATH = "Data/Levels";
  /// Faults listed before the rest are summed up in one line.
  static constexpr int MAX_FAULTS_LISTED = 30;

  // Balance. From this level on a level offers about what the magazines hold, so a group the
  // player misses costs a gun; the first levels teach and may offer less.
  /// First level the balance bounds apply to.
  static constexpr int FIRST_BALANCED_LEVEL = 11;
  /// Least bullets a balanced level offers: all magazines full only when nothing is missed...
  static constexpr int MIN_BULLETS_OFFERED = CONFIG::TOTAL_MAGAZINE_CAPACITY;
  /// ...and at most this many, so that missing a group still costs a gun.
  static constexpr int MAX_BULLETS_OFFERED = 90;
  /// Different enemy-block formations ("formation" of an enemy-level document) the balanced
  /// levels use at the least; no formation follows itself.
  static constexpr int MIN_FORMATIONS = 8;
  /// Every this many levels the enemy block ends at the helicopter, and on no other level.
  static constexpr int HELICOPTER_EVERY = 5;

  /// The most bullets a run can collect on `record`: every loose group and the better board of
  /// every pair. Entries the record's lines do not use are not counted.
  [[nodiscard]] static int BulletsOffered(const FixedLevelData& record);

  /// Parses and validates the level document. On success fills `out` and returns true; on
  /// failure leaves `out` empty and puts every fault in `error`, one per line, in the
  /// DocumentReader's format without a file name ("line 3, column 7: ..." for a syntax error,
  /// "level 12: field ammoRoad: ..." for a bad record). Unknown members are logged as warnings.
  static bool Load(std::string_view text, ConfigData& out, std::string& error);
};

/// The app's check before starting: LevelDocument::Load.
inline bool LoadConfigData(std::string_view text, ConfigData& out, std::string& error) {
  return LevelDocument::Load(text, out, error);
}

}  // namespace DataCore
