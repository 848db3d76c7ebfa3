#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Callback.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "game/data/GunData.h"

class RateView;

namespace CoreUI {

class SettingsPopupController;
class HomeScreen;
class LoseScreen;
class ShopScreen;
class UnlockScreen;
class WinScreen;

/// The screen layer's backbone: it sets the display up, covers the start with the loading screen,
/// opens every screen and popup by name (through AddressablesManager) and keeps a reference to
/// the controller of each loaded one, runs the game's delayed actions, shows the no-video notice
/// and triggers vibration. One lives as long as the game runs, reached through `Instance`.
class UIManager : public Engine::Component {
 public:
  /// An action run later on the UI manager (captures up to 48 bytes).
  using Action = Engine::Callback<void()>;

  /// The one UI manager; set when the first one is created.
  static Engine::ClassWide<Engine::Ref<UIManager>>& Instance;

  /// Width of the UI canvas in reference units.
  float UI_Width = 0.0f;
  /// Height of the UI canvas in reference units.
  float UI_Height = 0.0f;
  /// Configured: the "no video available" notice; hidden when created.
  Engine::Ref<Engine::GameObject> noadsGO;
  /// Configured: the loading screen.
  Engine::Ref<Engine::GameObject> loadingGO;
  /// Controllers of the loaded screens and popups; none until loaded, and once released.
  Engine::Ref<SettingsPopupController> settingsPop;
  Engine::Ref<HomeScreen> homeScr;
  Engine::Ref<LoseScreen> loseScr;
  Engine::Ref<ShopScreen> shopScr;
  Engine::Ref<UnlockScreen> unlockScr;
  Engine::Ref<WinScreen> winScr;
  Engine::Ref<RateView> rateView;
  /// The home screen has finished its opening delay.
  bool isUICompleted = false;
  /// Reference canvas size.
  static constexpr float true_wid = Engine::Canvas::DEFAULT_REFERENCE_RESOLUTION.x;
  static constexpr float true_hei = Engine::Canvas::DEFAULT_REFERENCE_RESOLUTION.y;
  /// Seconds the "no video available" notice stays.
  static constexpr float NO_ADS_NOTICE_TIME = 1.0f;
  /// The notice routine started last, if any.
  Engine::RoutineHandle noadsCorou;

  /// Which result screen the run asked for last (a record of the requests; the track's tests
  /// read it).
  enum class ResultScreen { None, Win, Lose };
  ResultScreen lastResultScreen = ResultScreen::None;
  /// The bullets of the last win request or the level of the last lose request.
  int lastResultValue = 0;
  /// Result-screen requests taken so far.
  int resultRequestCount = 0;

  void Awake() override;
  /// Before the first frame: SpawnHomeScreen, then LoadingCorou.
  void Start() override;

  /// Runs `act` after `time` seconds of scaled game time, on the UI manager; with `time` <= 0
  /// at once, before returning.
  void StartDelayAction(float time, Action act);
  /// Seconds given as a double literal (0.5) go to the seconds overload.
  void StartDelayAction(double time, Action act) {
    StartDelayAction(static_cast<float>(time), std::move(act));
  }
  /// Runs `act` after `frame` ends of frame, on the UI manager; with `frame` <= 0 at once.
  void StartDelayAction(int frame, Action act);
  Engine::Routine DelayActionAfterXSeconds(float time, Action act);
  Engine::Routine DelayActionAfterXFrame(int frame, Action act);

  /// Opens the win screen with the bullets collected in the run.
  void SpawnWinScreen(int bullet);
  /// Opens the lose screen for `level`.
  void SpawnLoseScreen(int level);

  // Each request loads its template when its controller is not alive (releasing what a full
  // screen or a popup releases), then calls the controller's Show with the arguments. A new
  // screen exists from the frame after its request.
  void SpawnSettingPopup();
  void SpawnHomeScreen();
  void SpawnShopScreen(bool isIncreaseGunProgress, int targetType);
  /// Opens the gun unlock screen over the shop (nothing is released).
  void SpawnUnlockScreen(DataCore::GunData data);
  void SpawnRateView();
  /// Shows `noadsGO` for one second; a second request within it restarts the second.
  void ShowNoAdsAvailable();
  void StopShowingNoAdsAvailable();
  Engine::Routine NoAdsAvailableCorou();

  /// One vibration of the phone when the vibrate setting is on and the game runs on Android.
  void Vibrate();

  void ShowLoadingScreen();
  void HideLoadingScreen();
  /// Whether `loadingGO` itself is active.
  [[nodiscard]] bool IsLoading() const;

  /// Waits, testing once per frame, until the home screen's delay has passed and the track and
  /// the pools are ready (a scene without a hand or pools has nothing to wait for), then hides
  /// the loading screen.
  Engine::Routine LoadingCorou();
  /// The UI size for a screen of `width` x `height` pixels: 1080 wide on screens narrower than
  /// 9:16, else 1920 high.
  [[nodiscard]] static glm::vec2 ComputeUISize(float width, float height);
};

}  // namespace CoreUI
