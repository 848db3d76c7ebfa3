#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/QV_Singleton.h"
#include "sdk/Attribution.h"

namespace QuorvaneSDK {

/// The analytics and attribution front: game code sends its named events through it.
class SDKManager : public QV_Singleton<SDKManager> {
 public:
  /// Levels whose end is reported to the attribution service.
  static constexpr int FIRST_REPORTED_LEVEL = 1;
  static constexpr int LAST_REPORTED_LEVEL = 20;

  /// Sets the attribution service's host (no prefix, the configured host name).
  void Awake() override;
  /// Before the first frame: starts the game-analytics SDK and the attribution SDK's ad-revenue
  /// module, logging each.
  void Start() override;

  /// Sends `eventName` to the attribution service with no values, then logs
  /// "af_sendEvent <eventName>".
  static void PushAFEvent(std::string_view eventName);
  /// Hands `log` to the analytics service (`FirebaseManager::LogEvent`), which holds it back
  /// until the service is ready.
  static void AddTrackingEvent(std::string_view log);
  /// Analytics level events are sent for levels from 1 up to 100.
  static constexpr int FIRST_ANALYTICS_LEVEL = 1;
  static constexpr int LAST_ANALYTICS_LEVEL = 100;
  /// "start_level_" + the level padded to three digits, for levels 1 to 100; else nothing.
  void PushStartLevelFirebase(int level);
  /// "win_level_" + the level padded to three digits, for levels 1 to 100; else nothing.
  void PushWinLevelFirebase(int level);
  /// The level in decimal with "0" in front up to three characters (7 -> "007").
  [[nodiscard]] static std::string PaddedLevel(int level);
  /// "completed_level_<level>" to the attribution service for levels 1 to 20; else nothing.
  void PushCompletedLevelAF(int level);
  /// One ad-revenue record to the attribution SDK, like MediationManager::LogAdRevenue; nothing
  /// calls it.
  void LogAFAdRevenue(const std::string& adsNetwork, Sdk::MediationNetwork networkType,
                      double revenue, const std::string& currency,
                      const std::map<std::string, std::string>& dictionary);

  /// Attribution events sent in this World, oldest first (what the attribution SDK received).
  [[nodiscard]] static const std::vector<std::string>& SentAFEvents();
};

}  // namespace QuorvaneSDK
