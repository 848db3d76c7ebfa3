#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/run/HandController.h"
#include "game/track/BlockModel.h"
#include "game/track/BoardModel.h"

namespace GamePlay {

/// One block of the wall document.
struct WallBlockData {
  BlockType type = BlockType::Pink;
  int health = 1;
  int money = 0;
};

/// The wall document (assets/Wall.json): the block lines, nearest first, three blocks each.
struct WallDocument {
  /// Wall-local z of the first line and the spacing of the lines.
  float firstLineZ = 1.0f;
  float lineSpacing = 1.0f;
  std::vector<std::array<WallBlockData, 3>> lines;
};

/// One row of an enemy block, in track order.
struct EnemyRowData {
  enum class Kind { Enemy, Board, Apache };
  Kind kind = Kind::Enemy;
  /// Row-local x of the row's content.
  float x = 0.0f;
  /// Enemy: starting health and money paid when its drop is collected.
  int health = 1;
  int money = 0;
  /// Upgrade board: what it raises and its starting value.
  BoardType boardType = BoardType::Damage;
  int value = 0;
};

/// An enemy-level document (assets/EnemyLevels/<n>.json).
struct EnemyLevelDocument {
  /// The formation the designer named ("zig-zag"); empty when it names none (or not as a text).
  std::string formation;
  std::vector<EnemyRowData> rows;
};

/// Damage per second the five guns deal together at the base fire delays divided by
/// `fireRateMultiplier`, every bullet raised by `damageRaise`.
constexpr double FiveGunDamagePerSecond(int damageRaise, float fireRateMultiplier) {
  double sum = 0.0;
  for (std::size_t slot = 0; slot < HandController::GUN_SLOTS; ++slot) {
    sum += (HandController::bulletDmgDefault[slot] + damageRaise) /
           static_cast<double>(HandController::delayShootingsDefault[slot]);
  }
  return fireRateMultiplier * sum;
}

/// Reads and checks the track's authored documents. Every fault names the file, the line or
/// row, and the field.
class TrackDocuments {
 public:
  static constexpr std::string_view WALL_FILE = "Wall.json";
  static constexpr std::string_view ENEMY_LEVELS_FOLDER = "EnemyLevels";
  /// Where start-up registers each enemy level it read, as data: this and the level number.
  static constexpr std::string_view ENEMY_LEVEL_DATA = "Track/EnemyLevel/";
  // What five loaded guns can deal decides how tough a target may be. A fire-rate board of value v
  // raises the attack-speed multiplier by v / 300, so 900 takes it from 1 straight to its ceiling
  // of 4 and a larger value adds nothing; a damage board adds its value to every bullet, and a
  // larger raise than the fire-rate one is not needed to wear down the toughest target below.
  /// Largest upgrade-board value, and the lowest of a damage board (a trap the row should avoid).
  static constexpr int MAX_BOARD_VALUE =
      static_cast<int>((HandController::MAX_MUL_ATTACK_SPEED - 1.0f) * 300.0f);
  /// Lowest value of a fire-rate board: one at -300 would take the multiplier from 1 to 0 and
  /// stop the guns for the rest of the run.
  static constexpr int MIN_FIRE_RATE_VALUE = -299;
  /// Damage per second of the five guns at the best upgrade: the multiplier at its ceiling and
  /// every bullet raised by one damage board at MAX_BOARD_VALUE:
  ///   4 x sum over the slots of (base damage + 900) / base fire delay, about 56,400.
  static constexpr double BEST_FIVE_GUN_DAMAGE_PER_SECOND =
      FiveGunDamagePerSecond(MAX_BOARD_VALUE, HandController::MAX_MUL_ATTACK_SPEED);
  /// Seconds the gun row may stand firing at one target at the best upgrade. A living enemy
  /// punches the hand back each time the row reaches it, so anything tougher bounces the run
  /// for minutes with ordinary guns.
  static constexpr double MAX_SECONDS_ON_ONE_TARGET = 10.0;
  /// Health of an enemy or a wall block: about 564,000.
  static constexpr int MAX_HEALTH =
      static_cast<int>(BEST_FIVE_GUN_DAMAGE_PER_SECOND * MAX_SECONDS_ON_ONE_TARGET);
  static constexpr int MAX_MONEY = 1000000;
  /// Row contents stand within the track's width.
  static constexpr float MAX_ROW_X = 1.0f;
  static constexpr int MAX_ENEMY_ROWS = 40;

  /// Parses `text` (the document `file`) into `out`; false with one fault per line in `error`.
  static bool ParseWall(std::string_view file, std::string_view text, WallDocument& out,
                        std::string& error);
  static bool ParseEnemyLevel(std::string_view file, std::string_view text, EnemyLevelDocument& out,
                              std::string& error);
  /// Reads a whole file; false (and an error logged with the reason) when it cannot be read or
  /// is over the document size limit.
  static bool ReadFile(const std::string& path, std::string& text);
  /// Reads every `<assetsDir>/EnemyLevels/<n>.json` into `out` by level number. A file whose
  /// name is digits but not a plain level number 1 to 999 ("003.json", "0.json") is refused, so
  /// no file can stand in for another. False with every fault in `error`, one per line.
  static bool ReadEnemyLevels(const std::string& assetsDir, std::map<int, EnemyLevelDocument>& out,
                              std::string& error);
};

}  // namespace GamePlay
