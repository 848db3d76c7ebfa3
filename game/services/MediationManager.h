#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/services/QV_Singleton.h"
#include "game/services/Rewarded.h"
#include "sdk/AdMediation.h"
#include "sdk/Attribution.h"
#include "sdk/RecordLog.h"

namespace QuorvaneSDK {

/// The ad-mediation front: starts the mediation SDK a moment after start-up, shows rewarded
/// videos through its `Rewarded` component, turns impressions into analytics events and
/// ad-revenue records, and passes focus changes on. One per game, on the same object as its
/// `Rewarded`.
class MediationManager : public QV_Singleton<MediationManager> {
 public:
  /// Copyable (class-wide values start each World from a copy of their initial value).
  using AdsStateAction = std::function<void(bool)>;
  /// One analytics parameter set of an "ad_impression" event, in order.
  using ImpressionParameters = std::vector<Sdk::Param>;

  /// Invoked with the new value whenever IsShowingAds changes; nothing attaches by default.
  static Engine::ClassWide<AdsStateAction>& onAdsStateChange;
  /// True while a video is on screen.
  [[nodiscard]] static bool IsShowingAds();
  /// Set by InitAdsFormat.
  [[nodiscard]] static bool IsInitialize();

  /// Seconds after start-up at which the mediation SDK is started.
  static constexpr float INIT_DELAY = 0.25f;

  /// Impressions that arrived before the analytics service was ready, oldest first.
  std::vector<ImpressionParameters> _listTempImpressionData;
  /// The rewarded-video component on the same object (looked up when created).
  Engine::Ref<Rewarded> _rewardAd;
  /// Configured: the application key given to the mediation SDK; never logged.
  std::string APP_KEY;

  /// Looks up (or adds) the `Rewarded` component, and makes the video screen when the scene has
  /// none.
  void Awake() override;
  /// Attaches the analytics-ready, impression and init-completed handlers and schedules
  /// InitializeMediation INIT_DELAY seconds of game time later (on the UI manager when there is
  /// one).
  void Start() override;
  /// Tells the mediation SDK the app was paused (focus lost) or resumed.
  void OnApplicationFocus(bool hasFocus) override;

  void InitializeMediation();
  /// Consent given, "do_not_sell" and "is_child_directed" both "false".
  void SetMetaData();
  /// IsInitialize becomes true when the remote value allows ads; no caller in the game.
  void InitAdsFormat();
  /// Forwards to `_rewardAd` (see Rewarded::ShowRewarded for the callback contract).
  void ShowRewarded(Rewarded::RewardCallback callBack);
  /// Stores `isShowing` and invokes onAdsStateChange when it differs from IsShowingAds.
  static void ToggleIsShowingAds(bool isShowing);

  /// The mediation SDK's impression handler: an "ad_impression" event (sent or queued) and an
  /// ad-revenue record. Impressions without revenue are ignored.
  void ImpressionDataReadyEvent(const Sdk::ImpressionData& impressionData);
  /// Sends "ad_impression" with `impressionParameters` when analytics is ready, else queues it.
  void LogAdImpression(ImpressionParameters impressionParameters);
  /// One ad-revenue record to the attribution SDK, then a log line.
  void LogAdRevenue(const std::string& adsNetwork, Sdk::MediationNetwork networkType,
                    double revenue, const std::string& currency,
                    const std::map<std::string, std::string>& dictionary);
  /// Sends the queued impressions in arrival order, then empties the queue.
  void OnFirebaseInitSuccess();

 private:
  Engine::Routine DelayInitializeMediation();
};

}  // namespace QuorvaneSDK
