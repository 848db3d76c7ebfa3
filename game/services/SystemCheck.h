#pragma once

#include <string>

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Routine.h"

/// Watches internet reachability once per frame: without a connection it stops game time and
/// keeps the no-connection popup up, and lifts both when the connection returns.
class SystemCheck : public Engine::Component {
 public:
  /// The one SystemCheck; set when it is created.
  static Engine::ClassWide<Engine::Ref<SystemCheck>>& instance;

  /// Configured, optional: the no-connection popup's object; unset turns the pausing off.
  Engine::Ref<Engine::GameObject> _internetDailog;
  Engine::RuntimePlatform platformDevice = Engine::RuntimePlatform::Headless;
  /// Configured: draw the frame-rate readout.
  bool _showFPS = false;
  std::string _fps;
  /// Seconds of game time between two frame-rate measurements.
  float _frequency = 1.0f;

  void Awake() override;
  /// After every frame's updates: InternetChecking.
  void LateUpdate() override;
  void OnGUI() override;

  void InternetChecking();
  /// The last check found the internet reachable.
  [[nodiscard]] bool IsConnectInternet() const noexcept { return _isConnectInternet; }
  void GoToWifiSetting();
  /// Records the platform; true on Android and iOS.
  bool IsMobileDevice();
  /// The readout's routine; whoever turns the readout on starts it.
  Engine::Routine FPS();

 private:
  bool _isConnectInternet = true;
};
