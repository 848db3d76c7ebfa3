/*
 * Carries out the platform requests by handing each to an installed hook or, without one, to a log
 * line or a system query. Link opening filters the text before any hook sees it, and reachability
 * falls through from forced value to probe to interface scan.
 */
#include "engine/platform/Platform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

Platform::Platform() = default;

void Platform::Vibrate() {
  if (vibrationRecord) ++*vibrationRecord;
  if (vibrateHook) {
    vibrateHook();
  } else {
    Log::Debug("vibrate");
  }
}

bool Platform::OpenURL(std::string_view url) {
  const bool allowed =
      url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
  const bool clean = url.find_first_of(" \t\r\n\"'`$;|&<>\\") == std::string_view::npos;
  if (!allowed || !clean) {
    Log::Warning("OpenURL refused '{}': only plain http, https and market links are opened", url);
    return false;
  }
  // Stored before the hook runs, so it names the last accepted link even when the hook returns
  // false.
  lastUrl_.assign(url);
  if (openUrlHook) return openUrlHook(url);
  Log::Info("open link {}", url);
  return true;
}

void Platform::OpenWifiSettings() {
  Log::Info("open the Wi-Fi settings");
}

NetworkReachability Platform::InternetReachability() const {
  bool reachable = false;
  if (forced_) {
    reachable = *forced_;
  } else if (reachabilityProbe) {
    reachable = reachabilityProbe();
  } else {
    reachable = HasNetworkRoute();
  }
  // Carrier data is never reported: any connection counts as local area.
  return reachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                   : NetworkReachability::NotReachable;
}

Platform& CurrentPlatform() {
  return World::Current().GetPlatform();
}

bool HasNetworkRoute() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
    // An interface without an address can have a null ifa_addr.
    if (!it->ifa_addr) continue;
    const bool up = (it->ifa_flags & IFF_UP) && (it->ifa_flags & IFF_RUNNING);
    const bool loopback = it->ifa_flags & IFF_LOOPBACK;
    found = up && !loopback;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace Engine
