#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<EnemyRowData> rows;
};

/// Reads and checks the track's authored documents. Every fault names the file, the line or
/// row, and the field.
class TrackDocuments {
 public:
  static constexpr std::string_view WALL_FILE = "Wall.json";
  static constexpr std::string_view ENEMY_LEVELS_FOLDER = "EnemyLevels";
  static constexpr int MAX_HEALTH = 1000000;
  static constexpr int MAX_MONEY = 1000000;
  static constexpr int MAX_BOARD_VALUE = 1000;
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
};

/// The content check of the track: the wall document, and one sound enemy-level document for
/// every enemy level that levels.json names. Faults go to `error`, one per line.
bool CheckTrackContent(const std::string& assetsDir, std::string& error);

}  // namespace GamePlay
