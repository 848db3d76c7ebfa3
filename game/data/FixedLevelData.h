#pragma once

#include <cstdint>
#include <vector>

namespace DataCore {

/// One level's track layout, a record of the level document, read member by member. The k-th
/// loose-bullet line uses the k-th entries of `ammoRoad` and `posRoad`, the k-th sign-board line
/// the k-th entries of `boardLeft` and `boardRight`.
struct FixedLevelData {
  /// Number of the enemy-level template: the track loads "EnemyLevels/<level>".
  std::int32_t level = 0;
  /// The most bullets a run can collect here (designer's note; read by no code).
  std::int32_t totalAmmo = 0;
  /// Number of track lines; the sandbag, enemy block and finish are placed from it.
  std::int32_t totalLine = 0;
  /// Loose-bullet lines (designer's note; read by no code).
  std::int32_t lineRoad = 0;
  /// Sign-board lines (designer's note; read by no code).
  std::int32_t lineBoard = 0;
  /// Bullets in all loose groups (designer's note; read by no code).
  std::int32_t totalRoad = 0;
  /// Bullets of the better board of every pair (designer's note; read by no code).
  std::int32_t totalBoard = 0;
  /// Per loose-bullet line: bullets in its group (a group of n is pool kind n - 1).
  std::vector<std::int32_t> ammoRoad;
  /// Per sign-board line: the left board's "+N".
  std::vector<std::int32_t> boardLeft;
  /// Per sign-board line: the right board's "+N".
  std::vector<std::int32_t> boardRight;
  /// Per track line: 1 = loose-bullet line, anything else = sign-board line.
  std::vector<std::int32_t> indexs;
  /// Per loose-bullet line: lane 0 = left (x -0.6), 1 = centre, anything else = right (x +0.6).
  std::vector<std::int32_t> posRoad;
};

}  // namespace DataCore
