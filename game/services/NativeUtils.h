#pragma once

/// Calls into the phone's system.
class NativeUtils {
 public:
  /// Opens the system's Wi-Fi settings; a failure is logged and the game carries on.
  static void GoToWifiSetting();
};
