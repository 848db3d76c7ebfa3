#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace Engine {
class Transform;
}  // namespace Engine

namespace GamePlay {
class BlockModel;
class EnemyController;
class MapController;
}  // namespace GamePlay

namespace App {

/// The enemies and blocks worn down on a track, counted as a walk of the whole track would
/// count them (Autopilot::KilledEnemies, Autopilot::BrokenBlocks) but without the walk: the
/// enemies and blocks are listed once whenever the track's pieces change (a level's enemy copy
/// placed or cleared, a line of the wall added, refilled or emptied) or a listed enemy or block
/// is gone, and each frame reads only that list.
class TrackTally {
 public:
  /// Brings the counts up to date with `map` as it is now.
  void Update(const GamePlay::MapController& map);
  [[nodiscard]] int EnemiesKilled() const noexcept { return enemiesKilled_; }
  [[nodiscard]] int BlocksBroken() const noexcept { return blocksBroken_; }
  /// Times the enemies and blocks were listed (a new track, or the first Update).
  [[nodiscard]] int Listings() const noexcept { return listings_; }

 private:
  /// One piece of the track: an object the listing walked (held by reference, so that another
  /// object made later at the same address does not pass for it), and its number of children.
  struct Piece {
    Engine::Ref<const Engine::Transform> transform;
    int children = 0;
  };
  /// Whether the track's pieces (the enemies' parent with its children, and the wall's lines)
  /// are still the listed ones.
  [[nodiscard]] bool SamePieces(const GamePlay::MapController& map) const;
  void List(const GamePlay::MapController& map);
  /// Counts the listed enemies and blocks; false (the counts unfinished) when one of them is
  /// gone, so that the track is listed again.
  bool Count();

  std::vector<Piece> pieces_;
  bool listed_ = false;
  std::vector<Engine::Ref<GamePlay::EnemyController>> enemies_;
  std::vector<Engine::Ref<GamePlay::BlockModel>> blocks_;
  int enemiesKilled_ = 0;
  int blocksBroken_ = 0;
  int listings_ = 0;
};

}  // namespace App
