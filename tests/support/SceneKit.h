#pragma once

// Partial scenes for the tests, assembled by the game's own builders in the order GameScene
// uses. Whole-game tests and the benchmark build the real scene with GameScene::Build.

#include <functional>
#include <initializer_list>
#include <string>

#include "game/scene/TrackScene.h"

namespace Engine {
class ResourceRegistry;
class World;
}  // namespace Engine

namespace DataCore {
class DataBaseManager;
}  // namespace DataCore

namespace CoreSound {
class SoundManager;
struct SoundRecord;
}  // namespace CoreSound

namespace CoreUI {
class UIManager;
}  // namespace CoreUI

class HandController;

namespace TestSupport {

/// Plain white stand-in pictures of `width` x `height` pixels for every path under `prefixes`,
/// for tests that do not look at the pictures.
void RegisterFakeSprites(Engine::ResourceRegistry& registry,
                         std::initializer_list<const char*> prefixes, int width, int height);

/// What a partial scene holds; the parts that were not built stay null.
struct SceneKit {
  CoreSound::SoundManager* sound = nullptr;
  CoreUI::UIManager* ui = nullptr;
  GamePlay::TrackObjects track;
  HandController* hand = nullptr;

  /// The track and the run connected as the game's scene connects them: the pictures, the
  /// track's templates from `assets` (the built-in content when empty), the run's templates, the
  /// sounds and their manager, then `beforeUi` on the saved data, a bare UI manager, the track and
  /// the run with its gun row on the sandbag. Template faults fail the test.
  static SceneKit TrackAndRun(Engine::World& world, std::string assets = {},
                              const std::function<void(DataCore::DataBaseManager&)>& beforeUi = {});

  /// The screen layer as the game builds it: the screen and shop templates, the default remote
  /// configuration, the sounds and their manager (writing to `record` when given) and the UI
  /// (canvas, loader, UI manager). No run, no track.
  static SceneKit Screens(Engine::World& world, CoreSound::SoundRecord* record = nullptr);
};

}  // namespace TestSupport
