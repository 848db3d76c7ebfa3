/*
 * Polls the network in LateUpdate and lets the result drive both the time scale and the popup. The
 * frame-rate readout is separate: the FPS routine writes `_fps` and OnGUI draws whatever text was
 * written last.
 */
#include "game/services/SystemCheck.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Overlay.h"
#include "game/services/NativeUtils.h"

// Never destroyed: a Ref released at process exit could outlive the engine's handle pool.
Engine::ClassWide<Engine::Ref<SystemCheck>>& SystemCheck::instance =
    *new Engine::ClassWide<Engine::Ref<SystemCheck>>();

void SystemCheck::Awake() {
  instance = Engine::Ref<SystemCheck>(this);
}

void SystemCheck::LateUpdate() {
  InternetChecking();
}

void SystemCheck::InternetChecking() {
  const Engine::NetworkReachability reach = Engine::CurrentPlatform().InternetReachability();
  // Stored before the popup test, so IsConnectInternet stays current even when no popup is
  // configured.
  _isConnectInternet = reach != Engine::NetworkReachability::NotReachable;
  if (!_internetDailog) return;
  if (_isConnectInternet) {
    // Only the frame in which the popup still shows gives the time back.
    if (_internetDailog->ActiveInHierarchy()) Engine::Time::SetTimeScale(1.0f);
    // Must follow the visibility test above; hiding the popup first would leave the time scale at
    // 0.
    _internetDailog->SetActive(false);
  } else {
    Engine::Time::SetTimeScale(0.0f);
    _internetDailog->SetActive(true);
  }
}

void SystemCheck::GoToWifiSetting() {
  NativeUtils::GoToWifiSetting();
}

bool SystemCheck::IsMobileDevice() {
  platformDevice = Engine::CurrentPlatform().GetRuntimePlatform();
  return platformDevice == Engine::RuntimePlatform::Android ||
         platformDevice == Engine::RuntimePlatform::IPhonePlayer;
}

Engine::Routine SystemCheck::FPS() {
  while (true) {
    const std::int64_t frames = Engine::Time::frameCount();
    const double since = Engine::Time::realtimeSinceStartup();
    // The wait runs on game time but the rate is taken over real time, so a changed time scale
    // does not distort it. While time is stopped, the old text stays.
    co_await Engine::Seconds{_frequency};
    const double seconds = Engine::Time::realtimeSinceStartup() - since;
    const double rate =
        seconds > 0.0 ? static_cast<double>(Engine::Time::frameCount() - frames) / seconds : 0.0;
    _fps = fmt::format("FPS: {}", static_cast<long long>(std::lround(rate)));
  }
}

void SystemCheck::OnGUI() {
  if (!_showFPS) return;
  // On a screen 1080 wide the label spans x 830 to 980.
  const float screenWidth = Engine::World::Current().Input().ScreenSize().x;
  Engine::Overlay::DrawLabel({screenWidth - 250.0f, 10.0f, 150.0f, 50.0f}, _fps, 50);
}
