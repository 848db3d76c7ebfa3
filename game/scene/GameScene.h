#pragma once

#include <string>

namespace Engine {
class World;
}  // namespace Engine

class HandController;

namespace GamePlay {
class MapController;
}  // namespace GamePlay

namespace CoreUI {
class UIManager;
}  // namespace CoreUI

/// The game's one scene, as an editor would have set it up: the managers, the track with its
/// wall and pools, the hand with its magazines and gun row, the camera rig, the UI canvas with
/// its loading screen, and the services. Every template is registered first; then the objects
/// are made in the order the game relies on and their cross references connected.
struct GameScene {
  HandController* hand = nullptr;
  GamePlay::MapController* map = nullptr;
  CoreUI::UIManager* ui = nullptr;

  /// Registers every template of the content folder of `world` and builds the scene. False with
  /// `error` naming the document and the field when authored content is unsound (then nothing
  /// should be played).
  /// `showFps` turns the frame-rate readout on.
  static bool Build(Engine::World& world, GameScene& out, std::string& error, bool showFps = false);
};
