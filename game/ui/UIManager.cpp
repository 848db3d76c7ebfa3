/*
 * Keeps the one shared UI manager, which requests screens on demand and holds the loading screen
 * up until the game is ready. Each Spawn method gives the loader a callback that finds the manager
 * again through Instance and calls Show on the screen it then holds. Awake claims Instance and
 * computes the UI size; Start requests the home screen and starts the routine that waits for the
 * UI, the map and the pools. Win and lose requests also save the preferences and are recorded even
 * without a loader.
 */
#include "game/ui/UIManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UnlockScreen.h"
#include "game/ui/WinScreen.h"

namespace CoreUI {
namespace {

// The scene's loader, or null in a scene without one (the run's and the track's own tests): the
// request is then only recorded.
AddressablesManager* Loader() {
  // Instance() is reached only when a loader is already registered or one is found in the scene,
  // and the search is skipped in the first case.
  if (AddressablesManager::Exists()) return AddressablesManager::Instance();
  if (!Engine::World::Current().FindObjectOfType<AddressablesManager>()) return nullptr;
  return AddressablesManager::Instance();
}

}  // namespace

// Never destroyed: a Ref released at process exit could outlive the engine's handle pool.
Engine::ClassWide<Engine::Ref<UIManager>>& UIManager::Instance =
    *new Engine::ClassWide<Engine::Ref<UIManager>>();

void UIManager::Awake() {
  isUICompleted = false;
  // A second manager removes itself and returns before it touches the platform settings, the UI
  // size or the loading screen.
  if (Instance.Get()) {
    Engine::World::Current().Destroy(GetGameObject());
    return;
  }
  Instance = Engine::Ref<UIManager>(this);
  Engine::Platform& platform = Engine::CurrentPlatform();
  platform.multiTouchEnabled = false;
  platform.targetFrameRate = 60;
  const glm::vec2 screen = Engine::World::Current().Input().ScreenSize();
  const glm::vec2 size = ComputeUISize(screen.x, screen.y);
  UI_Width = size.x;
  UI_Height = size.y;
  ShowLoadingScreen();
  if (noadsGO) noadsGO->SetActive(false);
}

// Keeps one side at the reference size and lengthens the other to match the screen's shape, so the
// reference area always fits. Were the reference 1000 by 2000, a 500 by 1250 screen would give
// 1000 by 2500 and a 900 by 1200 screen 1500 by 2000. Both arguments must be positive, as each can
// end up in a divisor.
glm::vec2 UIManager::ComputeUISize(float width, float height) {
  const float r = true_wid / true_hei;
  const float a = width / height;
  if (r > a) return {true_wid, true_wid / a};
  return {a * true_hei, true_hei};
}

void UIManager::Start() {
  SpawnHomeScreen();
  StartCoroutine(LoadingCorou(), "LoadingCorou");
}

Engine::Routine UIManager::LoadingCorou() {
  co_await Engine::Until{[this] {
    // The UI flag is required, while an absent hand or pool controller counts as ready, so a scene
    // without them is not held on the loading screen.
    if (!isUICompleted) return false;
    const HandController* hand = HandController::instance->Get();
    if (hand && !hand->isSpawnMapCompleted) return false;
    const GamePlay::ObjectPoolingController* pools =
        GamePlay::ObjectPoolingController::instance->Get();
    return !pools || pools->isPoolingCompleted;
  }};
  HideLoadingScreen();
}

// The argument's type picks the unit: 1.0f waits one second, while the int overload takes 1 as one
// frame. Zero or less runs `act` before this call returns.
void UIManager::StartDelayAction(float time, Action act) {
  if (time <= 0.0f) {
    if (act) act();
    return;
  }
  StartCoroutine(DelayActionAfterXSeconds(time, std::move(act)), "DelayActionAfterXSeconds");
}

void UIManager::StartDelayAction(int frame, Action act) {
  if (frame <= 0) {
    if (act) act();
    return;
  }
  StartCoroutine(DelayActionAfterXFrame(frame, std::move(act)), "DelayActionAfterXFrame");
}

Engine::Routine UIManager::DelayActionAfterXSeconds(float time, Action act) {
  co_await Engine::Seconds{time};
  if (act) act();
}

Engine::Routine UIManager::DelayActionAfterXFrame(int frame, Action act) {
  // Each pass waits for one end of frame, so frame = 2 runs `act` after the second.
  for (int i = 0; i < frame; ++i)
    co_await Engine::EndOfFrame{};
  if (act) act();
}

void UIManager::SpawnSettingPopup() {
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnSettingsPopup([] {
      // The manager and the popup are looked up when the callback runs, since either may be
      // missing by then.
      if (UIManager* ui = Instance->Get(); ui && ui->settingsPop) ui->settingsPop->Show();
    });
  }
}

void UIManager::SpawnHomeScreen() {
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnHomeScreenUI([] {
      if (UIManager* ui = Instance->Get(); ui && ui->homeScr) ui->homeScr->Show();
    });
  }
}

void UIManager::SpawnLoseScreen(int level) {
  // A result screen is a moment of rest: the run's saves are made durable here, not in play.
  Engine::Prefs::Save();
  lastResultScreen = ResultScreen::Lose;
  lastResultValue = level;
  // Tells repeated requests apart: losing twice on level 3 leaves the same screen and value, and
  // only the count differs.
  ++resultRequestCount;
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnLoseScreenUI([level] {
      if (UIManager* ui = Instance->Get(); ui && ui->loseScr) ui->loseScr->Show(level);
    });
  } else {
    Engine::Log::Info("UIManager: lose screen requested for level {}", level);
  }
}

void UIManager::SpawnShopScreen(bool isIncreaseGunProgress, int targetType) {
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnShopScreenUI([isIncreaseGunProgress, targetType] {
      if (UIManager* ui = Instance->Get(); ui && ui->shopScr)
        ui->shopScr->Show(isIncreaseGunProgress, targetType);
    });
  }
}

void UIManager::SpawnUnlockScreen(DataCore::GunData data) {
  if (AddressablesManager* loader = Loader()) {
    // `data` is captured by value because the callback may run after this call has returned.
    loader->SpawnUnlockScreenUI([data] {
      if (UIManager* ui = Instance->Get(); ui && ui->unlockScr) ui->unlockScr->Show(data);
    });
  }
}

void UIManager::SpawnWinScreen(int bullet) {
  // A result screen is a moment of rest: the run's saves are made durable here, not in play.
  Engine::Prefs::Save();
  lastResultScreen = ResultScreen::Win;
  lastResultValue = bullet;
  ++resultRequestCount;
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnWinScreenUI([bullet] {
      if (UIManager* ui = Instance->Get(); ui && ui->winScr) ui->winScr->Show(bullet);
    });
  } else {
    Engine::Log::Info("UIManager: win screen requested with {} bullets", bullet);
  }
}

void UIManager::SpawnRateView() {
  if (AddressablesManager* loader = Loader()) {
    loader->SpawnRateView([] {
      if (UIManager* ui = Instance->Get(); ui && ui->rateView) ui->rateView->Show();
    });
  }
}

void UIManager::ShowNoAdsAvailable() {
  // Ends an earlier notice first, so the new one gets its full time instead of being hidden by the
  // old routine.
  StopShowingNoAdsAvailable();
  noadsCorou = StartCoroutine(NoAdsAvailableCorou(), "NoAdsAvailableCorou");
}

void UIManager::StopShowingNoAdsAvailable() {
  if (noadsCorou.IsRunning()) StopCoroutine(noadsCorou);
  noadsCorou = {};
  // A stopped routine does not reach its own hiding step, so the notice is hidden here.
  if (noadsGO) noadsGO->SetActive(false);
}

Engine::Routine UIManager::NoAdsAvailableCorou() {
  if (noadsGO) noadsGO->SetActive(true);
  co_await Engine::Seconds{NO_ADS_NOTICE_TIME};
  if (noadsGO) noadsGO->SetActive(false);
}

void UIManager::Vibrate() {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  // A stored status of 0 means off, and without a database there is no vibration either.
  if (!data || data->GetVibrateStatus() == 0) return;
  Engine::Platform& platform = Engine::CurrentPlatform();
  if (platform.GetRuntimePlatform() != Engine::RuntimePlatform::Android) return;
  platform.Vibrate();
}

void UIManager::ShowLoadingScreen() {
  if (loadingGO) loadingGO->SetActive(true);
}

void UIManager::HideLoadingScreen() {
  if (loadingGO) loadingGO->SetActive(false);
}

bool UIManager::IsLoading() const {
  // With no loading object assigned this reports false.
  return loadingGO && loadingGO->ActiveSelf();
}

}  // namespace CoreUI
