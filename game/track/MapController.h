#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/data/FixedLevelData.h"

class HandController;

namespace GamePlay {

/// Lays out one level's track from its record and clears it again: collectible lines (pooled
/// loose-bullet groups and pairs of sign boards), the sandbag, the level's enemy block (a fresh
/// copy of "EnemyLevels/<level>"), the finish line; the wall is re-initialised in place.
class MapController : public Engine::Component {
 public:
  /// Parent of the loose-bullet groups placed on the track.
  Engine::Ref<Engine::Transform> freeBullets;
  /// Parent of the sign boards placed on the track.
  Engine::Ref<Engine::Transform> bulletBoards;
  Engine::Ref<Engine::Transform> sandbagTrans;
  /// Parent of the level's enemy block.
  Engine::Ref<Engine::Transform> enemiesTrans;
  Engine::Ref<Engine::Transform> endRaceTrans;
  /// The reload sign's trigger; enabled while a track is built.
  Engine::Ref<Engine::BoxCollider> reloadSignCol;
  /// The finish line's trigger; enabled while a track is built.
  Engine::Ref<Engine::BoxCollider> endRaceCol;
  /// The wall's block lines, nearest first; each holds three blocks as children 0, 1 and 2.
  std::vector<Engine::Ref<Engine::Transform>> blockLines;
  /// Marks the best block line reached.
  Engine::Ref<Engine::Transform> highscoreTrans;

  /// Local z of the first collectible line.
  static constexpr float START_Z = 4.0f;
  /// Spacing of collectible lines.
  static constexpr float DISTANCE_LINE = 1.5f;
  /// Spacing of the rows of the enemy block.
  static constexpr float DISTANCE_ENEMY_LINE = 3.0f;
  /// Sideways distance of each sign board from the centre.
  static constexpr float BOARD_DISTANCE_X = 0.55f;
  /// Local x of the loose-bullet lanes 0, 1 and any other.
  static constexpr float LANE_LEFT_X = -0.6f;
  static constexpr float LANE_CENTRE_X = 0.0f;
  static constexpr float LANE_RIGHT_X = 0.6f;
  /// The sandbag stands this far beyond the last collectible line.
  static constexpr float SANDBAG_DISTANCE = 2.0f;
  /// Place of the high-score marker: to the side of its line and beyond it.
  static constexpr float HIGHSCORE_X = -1.3f;
  static constexpr float HIGHSCORE_DISTANCE = 1.3f;

  /// Local x of a loose-bullet group in lane `posRoad`.
  [[nodiscard]] static float LaneX(int posRoad) noexcept;

  /// Clears the previous track and lays out the level of `data`.
  void SetupMap(const DataCore::FixedLevelData& data);
  /// Returns or removes everything SetupMap placed, and tops up the pools.
  void ClearMap();
  /// Ends a running run when the loaded guns have gone past every block of the last line: no
  /// standing block is left for them to touch.
  void FixedUpdate() override;
  /// Whether the first `amount` guns of the hand's row are all beyond the last block line.
  [[nodiscard]] bool GunsPastWall(const HandController& hand) const;

  /// The end of a run at the wall, whether a gun touched a standing block or the row broke
  /// through the last line: the run stops for good, the level-completed event is sent, and the
  /// win screen opens with the bullets collected (the lose screen when there are none).
  static void EndRunAtWall(HandController& hand);

 private:
  // The steps of SetupMap, in order.
  /// Local z just beyond the last collectible line.
  [[nodiscard]] static float TrackEnd(const DataCore::FixedLevelData& data);
  /// The loose-bullet groups and sign-board pairs, one line every DISTANCE_LINE from START_Z.
  void PlaceCollectibleLines(const DataCore::FixedLevelData& data);
  /// A fresh copy of the level's enemy block beyond the sandbag, its rows DISTANCE_ENEMY_LINE
  /// apart and their contents initialised; returns the local z past its last row (0 without
  /// a block).
  float PlaceEnemyBlock(int level, float end);
  void PlaceFinishLine(float end, float rowsEnd);
  /// Names the block lines by index and initialises their blocks.
  void ResetWall();
  /// Beside the saved best block line.
  void PlaceHighscoreMarker();
};

}  // namespace GamePlay
