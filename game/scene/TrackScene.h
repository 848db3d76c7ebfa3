#pragma once

#include <string>

#include "engine/core/Transform.h"

namespace Engine {
class ResourceRegistry;
class World;
}  // namespace Engine

namespace GamePlay {

class MapController;
class ObjectPoolingController;

/// What BuildTrack made, for the scene assembler to connect.
struct TrackObjects {
  MapController* map = nullptr;
  ObjectPoolingController* pools = nullptr;
  /// The map's root object (track along its +z, starting at the hand's start).
  Engine::Transform* root = nullptr;
  /// Child of the sandbag where the gun row's object belongs: the row then stands at the reload
  /// zone of every level.
  Engine::Transform* gunRowAnchor = nullptr;
  /// The wall (child of the finish line) and its block lines.
  Engine::Transform* wall = nullptr;
};

/// Builds the track's part of the scene in code: the map with its parents, sandbag, reload sign,
/// finish line, wall and high-score marker, the pools and their templates, and the enemy-level
/// templates.
class TrackScene {
 public:
  /// Template paths of the pooled objects.
  static constexpr const char* SINGLE_BULLET = "Track/SingleBullet";
  static constexpr const char* SIGN_BOARD = "Track/SignBoard";
  /// "Track/FreeBullets/<n>": a group of n loose bullets.
  static constexpr const char* FREE_BULLETS = "Track/FreeBullets/";
  /// "Track/FlyingBullet/<slot>": a fired bullet of gun slot 0 to 4.
  static constexpr const char* FLYING_BULLET = "Track/FlyingBullet/";
  static constexpr const char* ENEMY = "Track/Enemy";
  static constexpr const char* UPGRADE_BOARD = "Track/UpgradeBoard";
  static constexpr const char* APACHE = "Track/Apache";
  /// Data asset path of the parsed wall document.
  static constexpr const char* WALL_DATA = "Track/Wall";
  /// Loose-bullet group sizes the levels use: 1 to 6.
  static constexpr int GROUP_KINDS = 6;

  /// Registers the track's templates, reading assets/Wall.json, the enemy and helicopter models
  /// (assets/EnemyModels/models.json) and every assets/EnemyLevels/<n>.json ("EnemyLevels/<n>").
  /// False with the faults in `error`.
  static bool RegisterTrackTemplates(Engine::ResourceRegistry& registry,
                                     const std::string& assetsDir, std::string& error);
  /// Builds the map and the pools under `parent` (null: at the root). Needs the templates.
  static TrackObjects BuildTrack(Engine::World& world, Engine::Transform* parent = nullptr);
};

}  // namespace GamePlay
