#include "app/ServicesOptions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "sdk/Settings.h"

namespace App {

Engine::WorldOptions WorldOptionsFor(const Options& options) {
  Engine::WorldOptions wo;
  wo.prefsPath = (std::filesystem::path(options.dataDir) / "prefs.db").string();
  wo.seed = options.seed;
  wo.assetsDir = options.assetsDir;
  wo.resources = options.checkedContent;
  return wo;
}

void ApplyServiceOptions(const Options& options, Engine::World& world) {
  // The first read in a World overlays the World's own <assets>/sdk/settings.json.
  Sdk::Settings& settings = Sdk::Settings::Current();
  if (!options.assetsDir.empty() && options.assetsDir != world.Resources().AssetsDir()) {
    const std::string path =
        (std::filesystem::path(options.assetsDir) / "sdk" / "settings.json").string();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
      std::string error;
      if (!settings.LoadDocument(path, error)) {
        // A half-applied document is not used, as for the World's own one.
        Engine::Log::Error("{}", error);
        settings = Sdk::Settings();
      }
    }
  }
  settings.dataDir = options.dataDir;
  if (!options.assetsDir.empty()) settings.assetsDir = options.assetsDir;

  // An empty --ads keeps what the settings document says.
  if (!options.ads.empty() &&
      !Sdk::ParseRewardedBehaviour(options.ads, settings.mediation.rewarded)) {
    Engine::Log::Error(
        "--ads {}: expected one of ok, none, load-fail, fail, close-early, "
        "reward-after-close; the settings document's behaviour is kept",
        options.ads);
  }
  if (options.offline) {
    // Without a connection no video loads and every remote fetch fails, whatever --ads says.
    settings.ApplyOffline();
    world.GetPlatform().ForceReachability(false);
  } else {
    world.GetPlatform().ForceReachability(std::nullopt);
  }
  Engine::Log::Info("services: rewarded videos {}, {}",
                    Sdk::RewardedBehaviourName(settings.mediation.rewarded),
                    options.offline ? "offline" : "online");
}

}  // namespace App
