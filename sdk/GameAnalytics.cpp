/*
 * Simulates SDK start-up as a request followed by a result one frame later, so handlers attached
 * right after Initialize still hear it.
 */
#include "sdk/GameAnalytics.h"

#include <string>

#include "engine/core/Log.h"
#include "sdk/Dispatcher.h"
#include "sdk/SdkHost.h"
#include "sdk/Settings.h"

namespace Sdk {

GameAnalytics::GameAnalytics(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

GameAnalytics& GameAnalytics::Get() {
  return SdkHost::Get().GetGameAnalytics();
}

void GameAnalytics::Initialize() {
  ++initCalls_;
  // No result yet counts as true, so a call during start-up is ignored; after a failed one the
  // call goes through and tries again.
  if (requested_ && result_.value_or(true)) {
    Engine::Log::Warning("GameAnalytics: Initialize called again; ignored");
    return;
  }
  requested_ = true;
  result_.reset();
  dispatcher_.PostFrames(
      1,
      [this] {
        // The keys are read when the action runs, not when Initialize was called.
        const GameAnalyticsSettings& s = Settings::Current().gameAnalytics;
        const bool ok = !s.gameKey.empty() && !s.secretKey.empty();
        if (ok) {
          Engine::Log::Info("GameAnalytics: initialised with game key {} and secret key {}",
                            MaskSecret(s.gameKey), MaskSecret(s.secretKey));
        } else {
          Engine::Log::Error("GameAnalytics: initialisation failed: {} not configured",
                             s.gameKey.empty() ? "game key" : "secret key");
        }
        // State is set before the handlers run, so they can query it or call Initialize again
        // after a failure.
        initialized_ = ok;
        result_ = ok;
        onInitialized.Invoke(ok);
      },
      "game analytics: init");
}

}  // namespace Sdk
