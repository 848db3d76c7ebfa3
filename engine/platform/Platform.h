#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class RuntimePlatform {
  LinuxPlayer,
  WindowsPlayer,
  OSXPlayer,
  Android,
  IPhonePlayer,
  Headless
};

/// Internet reachability as the game reads it.
enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

/// Phone and desktop services. The desktop back end replaces the hooks; headless runs log.
class Platform {
 public:
  Platform();

  /// One short vibration of the phone.
  void Vibrate();
  /// Opens a link with the system's handler (never through a shell). Only http, https and
  /// market links are opened; anything else is refused with a warning. Returns whether opened.
  bool OpenURL(std::string_view url);
  /// Opens the phone's Wi-Fi settings (logged on the desktop).
  void OpenWifiSettings();

  [[nodiscard]] NetworkReachability InternetReachability() const;
  /// Forces reachability on or off (the --offline option, tests); nullopt: probe the system.
  void ForceReachability(std::optional<bool> reachable) { forced_ = reachable; }

  [[nodiscard]] RuntimePlatform GetRuntimePlatform() const noexcept { return platform_; }
  void SetRuntimePlatform(RuntimePlatform p) noexcept { platform_ = p; }

  int targetFrameRate = -1;
  bool multiTouchEnabled = true;
  /// Keeps the screen awake while playing.
  bool neverSleep = false;
  /// Optional, owned by whoever attaches it (a test): counts every vibration while it is set.
  /// Null in the game.
  int* vibrationRecord = nullptr;

  // Hooks a desktop or Android back end installs.
  std::function<void()> vibrateHook;
  std::function<bool(std::string_view)> openUrlHook;
  std::function<bool()> reachabilityProbe;

  [[nodiscard]] const std::string& LastOpenedUrl() const noexcept { return lastUrl_; }

 private:
  std::optional<bool> forced_;
  RuntimePlatform platform_ = RuntimePlatform::Headless;
  std::string lastUrl_;
};

/// The current World's platform services.
Platform& CurrentPlatform();

/// True when the machine has a network route beyond loopback (an interface that is up and not
/// loopback with an address).
bool HasNetworkRoute();

}  // namespace Engine
