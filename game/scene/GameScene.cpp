#include "game/scene/GameScene.h"

#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/GameSprites.h"
#include "game/scene/RunScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/scene/StartupDocuments.h"
#include "game/scene/TrackScene.h"
#include "game/services/FirebaseManager.h"
#include "game/services/MediationManager.h"
#include "game/services/QV_RemoteConfig.h"
#include "game/services/SDKManager.h"
#include "game/services/SystemCheck.h"
#include "game/sound/SoundLibrary.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"

bool GameScene::Build(Engine::World& world, GameScene& out, std::string& error, bool showFps) {
  Engine::ResourceRegistry& registry = world.Resources();
  // The pictures are made when first loaded, so registering them costs nothing until then.
  GameSprites::Register(registry);
  // The content check reads the same list: what it passes starts, what it refuses does not. A
  // World given the check's registry starts from what it read.
  error.clear();
  if (!StartupDocuments::WereRead(registry) && !StartupDocuments::ReadAll(registry, error)) {
    if (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  }
  CoreSound::SoundLibrary::RegisterSounds(registry);

  // The saved progress and the level document come first: everything below reads them.
  if (DataCore::DataBaseManager::Instance() == nullptr || world.QuitRequested()) {
    error = "the level document could not be loaded (see the log above)";
    return false;
  }
  CoreSound::SoundLibrary::BuildSoundManager(world);
  // The UI manager shows the loading screen from the moment it is made.
  CoreUI::UIManager& ui = CoreUI::ScreenTemplates::BuildUi(world);
  // The services: remote values before anything reads them, the mediation after the UI manager
  // whose delayed action starts it.
  QuorvaneSDK::FirebaseManager::Instance();
  QuorvaneSDK::SDKManager::Instance();
  QuorvaneSDK::MediationManager::Instance();
  if (auto* check = SystemCheck::instance->Get(); check && showFps) {
    check->_showFPS = true;
    check->StartCoroutine(check->FPS(), "FPS");
  }

  GamePlay::TrackObjects track = GamePlay::TrackScene::BuildTrack(world);
  RunSceneOptions options;
  // The gun row waits just beyond the reload sign, on the track's anchor.
  options.gunRowParent = track.gunRowAnchor;
  options.gunRowPosition = glm::vec3(0.0f);
  HandController& hand = RunScene::BuildRun(world, options);
  hand.map = *track.map;

  out.ui = &ui;
  out.hand = &hand;
  out.map = track.map;
  return true;
}
