#include "game/services/NativeUtils.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

void NativeUtils::GoToWifiSetting() {
  try {
    // The platform starts the "android.settings.WIFI_SETTINGS" activity on a phone and logs the
    // request elsewhere.
    Engine::CurrentPlatform().OpenWifiSettings();
  } catch (const std::exception& e) {
    Engine::Log::Error("NativeUtils.GoToWifiSetting: {}", e.what());
  }
}
