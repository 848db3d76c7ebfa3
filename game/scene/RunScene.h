#pragma once

#include <string>

#include <glm/vec3.hpp>

namespace Engine {
class ResourceRegistry;
class Transform;
class World;
}  // namespace Engine

class HandController;

/// Where the run's objects go in the scene.
struct RunSceneOptions {
  /// Parent of the hand and the camera rig (null: the scene root). The track runs along +z of it.
  Engine::Transform* parent = nullptr;
  /// Parent of the gun row's display on the track (null: `parent`); the map's sandbag, so that
  /// the row stands just beyond the reload sign on every level.
  Engine::Transform* gunRowParent = nullptr;
  /// Local position of the gun row under `gunRowParent`: about 1.4 beyond where the hand's body
  /// stops at the reload sign.
  glm::vec3 gunRowPosition{0.0f, 0.0f, 10.0f};
};

/// What the run leaves configured in the scene: the hand, its magazines, the gun row and the
/// camera rig, built in code from the model documents "GunModels/models" and
/// "Magazines/models" of the content folder.
class RunScene {
 public:
  /// Registers the templates "GunModels/<type>/<n>" and "Magazines/<type>/<n>" (1 to 5 each)
  /// from the model documents; returns false with `error` naming the file, the part and the
  /// field when a document is unsound (nothing is registered then).
  static bool RegisterRunTemplates(Engine::ResourceRegistry& registry, std::string& error);

  /// Builds the hand (model with "Idle"/"Reload", body tagged "Hand", label, 25 magazines with
  /// bullet displays), the gun row (five guns with five muzzles and five "Gun" colliders each,
  /// the 25 magazine entry points), the flight parent of fired bullets and the camera rig (a
  /// Camera tagged "MainCamera"). Every cross reference of the run is set except
  /// `HandController::map`, which the scene assembler connects. RegisterRunTemplates first.
  static HandController& BuildRun(Engine::World& world, const RunSceneOptions& options = {});
};
