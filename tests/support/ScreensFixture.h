#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiDrawList.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/services/MediationManager.h"
#include "game/services/QV_RemoteConfig.h"
#include "game/sound/SoundLibrary.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundRecord.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/UnlockScreen.h"
#include "game/ui/WinScreen.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace ScreensTest {

/// The screen layer as the game builds it (real templates, canvas, loader, UI manager, the
/// connectivity check with the network forced on, the sound manager with a record of what it
/// played), with a bare hand and, when asked for, the mediation front with a video loaded.
struct Screens {
  explicit Screens(bool withVideos = false, glm::vec2 screen = {1080.0f, 1920.0f},
                   bool firstLaunch = true) {
    w->Input().SetScreenSize(screen);
    w->GetPlatform().ForceReachability(true);
    if (!firstLaunch) w->Prefs().SetInt("FIRST_OPEN_APP_TALVRIX", 1);
    const TestSupport::SceneKit kit = TestSupport::SceneKit::Screens(*w, &sounds);
    sound = kit.sound;
    ui = kit.ui;
    hand = &w->CreateGameObject("Hand").AddComponent<HandController>();
    if (withVideos) w->CreateGameObject("Mediation").AddComponent<QuorvaneSDK::MediationManager>();
    db = DataCore::DataBaseManager::Instance();
  }

  /// Runs until the home screen is loaded (the frame after the first one).
  void LoadHome() {
    w.RunUntil([this] { return ui->homeScr.Get() != nullptr; }, 1.0);
  }

  /// The home screen loaded and the loading screen gone: what the player sees after start-up.
  void Ready() {
    hand->MarkMapSpawned();
    LoadHome();
    ui->HideLoadingScreen();
  }

  /// Taps the centre of the active object named `name`.
  void Tap(const std::string& name) { w.Tap(CoreUI::ScreenTemplates::ScreenCenterOf(*w, name)); }

  /// A text item showing exactly `text` is on screen now.
  bool Shows(const std::string& text) {
    Engine::UiDrawList::Build(drawn);
    return Engine::UiDrawList::FindText(drawn, text) != nullptr;
  }

  /// What the sound manager started and stopped; outlives the world that writes to it.
  CoreSound::SoundRecord sounds;
  TestSupport::HeadlessWorld w;
  CoreSound::SoundManager* sound = nullptr;
  CoreUI::UIManager* ui = nullptr;
  HandController* hand = nullptr;
  DataCore::DataBaseManager* db = nullptr;
  std::vector<Engine::UiDrawItem> drawn;
};

}  // namespace ScreensTest
