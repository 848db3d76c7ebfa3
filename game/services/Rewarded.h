#pragma once

#include <string_view>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "sdk/AdMediation.h"

namespace QuorvaneSDK {

/// Shows a rewarded video on request and tells the requester, once, whether the reward was
/// earned. Lives on the mediation front's object.
class Rewarded : public Engine::Component {
 public:
  /// Told true when the reward was earned, false when there was none (no video, closed, failed).
  using RewardCallback = Engine::Callback<void(bool)>;

  /// The pending request's callback, or none.
  RewardCallback _callBack;
  /// True once the rewarded-video events are attached (from InitializeRewardedAds on).
  bool _isInit = false;

  /// Attaches the seven rewarded-video handlers to the mediation SDK; called once by the front.
  void InitializeRewardedAds();
  /// Calls `callBack` at most once: false before returning when no video is available, else
  /// later with true (reward earned) or false (closed or failed), whichever comes first. Dropped
  /// without a call before InitializeRewardedAds; replaces a callback still pending.
  void ShowRewarded(RewardCallback callBack);
  /// Calls the pending callback with `success` (if any) and clears it in every case; a request
  /// made from inside the callback stays pending.
  void InvokeCallBack(bool success);

  // Handlers of the mediation SDK's rewarded-video events (main thread).
  void RewardedVideoOnAdAvailable(const Sdk::AdInfo& adInfo);
  void RewardedVideoOnAdUnavailable();
  void RewardedVideoOnAdOpenedEvent(const Sdk::AdInfo& adInfo);
  void RewardedVideoOnAdClosedEvent(const Sdk::AdInfo& adInfo);
  void RewardedVideoOnAdRewardedEvent(const Sdk::Placement& placement, const Sdk::AdInfo& adInfo);
  void RewardedVideoOnAdShowFailedEvent(const Sdk::AdError& error, const Sdk::AdInfo& adInfo);
  void RewardedVideoOnAdClickedEvent(const Sdk::Placement& placement, const Sdk::AdInfo& adInfo);
};

}  // namespace QuorvaneSDK
