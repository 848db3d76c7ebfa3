/*
 * Carries one rewarded-video request from the game to the mediation SDK and its outcome back.
 * InitializeRewardedAds attaches the SDK events and must run first, since ShowRewarded drops
 * requests until then. A request is held in _callBack until a reward, close or failure event, or
 * the lack of a video, passes through InvokeCallBack, which empties it; the first outcome
 * therefore wins. MediationManager's showing flag is raised before the video and lowered by the
 * close or failure event.
 */
#include "game/services/Rewarded.h"

#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "game/services/MediationManager.h"
#include "game/services/QV_Config.h"
#include "game/services/QV_Utils.h"
#include "game/services/SDKManager.h"
#include "game/ui/UIManager.h"

namespace QuorvaneSDK {
namespace {

void Info(const std::string& message) {
  QV_Utils::Log(message, LogType::Info);
}

}  // namespace

void Rewarded::InitializeRewardedAds() {
  // Each call adds a further set of handlers, so a second call would log and push every event
  // twice.
  Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  // Handles, not `this`: the SDK keeps its handlers for the whole run.
  const Engine::Ref<Rewarded> self(this);
  sdk.onRewardedOpened.Add([self](const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdOpenedEvent(info);
  });
  sdk.onRewardedClosed.Add([self](const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdClosedEvent(info);
  });
  sdk.onRewardedAvailable.Add([self](const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdAvailable(info);
  });
  sdk.onRewardedUnavailable.Add([self] {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdUnavailable();
  });
  sdk.onRewardedShowFailed.Add([self](const Sdk::AdError& error, const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdShowFailedEvent(error, info);
  });
  sdk.onRewardedRewarded.Add([self](const Sdk::Placement& placement, const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdRewardedEvent(placement, info);
  });
  sdk.onRewardedClicked.Add([self](const Sdk::Placement& placement, const Sdk::AdInfo& info) {
    if (Rewarded* r = self.Get()) r->RewardedVideoOnAdClickedEvent(placement, info);
  });
  Info("Initialize RewardedAds");
  _isInit = true;
}

void Rewarded::ShowRewarded(RewardCallback callBack) {
  // Before the mediation start-up no screen offering a video can be reached.
  if (!_isInit) return;
  // There is one slot only: a request still waiting here is overwritten and its callback is never
  // told.
  _callBack = std::move(callBack);
  SDKManager::PushAFEvent(QV_Config::AF_REWARD_ELIGIBLE);
  Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  if (sdk.IsRewardedVideoAvailable()) {
    // Raised before the SDK is called, so that a failure reported from inside ShowRewardedVideo
    // lowers it afterwards; the other order could leave it true.
    MediationManager::ToggleIsShowingAds(true);
    sdk.ShowRewardedVideo();
    return;
  }
  Info("Rewarded Ad not ready");
  // The requester gets its answer before the notice is shown, and gets it even when there is no UI
  // manager.
  InvokeCallBack(false);
  if (CoreUI::UIManager* ui = CoreUI::UIManager::Instance->Get()) ui->ShowNoAdsAvailable();
}

void Rewarded::InvokeCallBack(bool success) {
  // Cleared before the call, so that a new request made by the callback is not wiped out.
  RewardCallback callBack = std::move(_callBack);
  _callBack = nullptr;
  if (callBack) callBack(success);
}

void Rewarded::RewardedVideoOnAdAvailable(const Sdk::AdInfo& adInfo) {
  Info("RewardedVideoOnAdAvailable, network: " + adInfo.adNetwork);
  SDKManager::PushAFEvent(QV_Config::AF_REWARD_API_CALLED);
}

void Rewarded::RewardedVideoOnAdUnavailable() {
  Info("RewardedVideoOnAdUnavailable");
}

void Rewarded::RewardedVideoOnAdOpenedEvent(const Sdk::AdInfo& adInfo) {
  Info("RewardedVideoOnAdOpenedEvent, network: " + adInfo.adNetwork);
  SDKManager::PushAFEvent(QV_Config::AF_REWARD_DISPLAYED);
}

void Rewarded::RewardedVideoOnAdRewardedEvent(const Sdk::Placement& placement,
                                              const Sdk::AdInfo& adInfo) {
  Info("On Reward Received");
  // Answers the request while the video may still be on screen, so the showing flag is left to the
  // close event.
  InvokeCallBack(true);
  Info("RewardedVideoOnAdRewardedEvent, placement: " + placement.name +
       ", network: " + adInfo.adNetwork);
}

void Rewarded::RewardedVideoOnAdClosedEvent(const Sdk::AdInfo& adInfo) {
  // Means "no reward" only when none came before. Reward then close: the callback gets true, the
  // slot is empty and this call does nothing. Close without reward: it gets false here. The
  // callback runs while IsShowingAds is still true.
  InvokeCallBack(false);
  MediationManager::ToggleIsShowingAds(false);
  Info("RewardedVideoOnAdClosedEvent, network: " + adInfo.adNetwork);
}

void Rewarded::RewardedVideoOnAdShowFailedEvent(const Sdk::AdError& error,
                                                const Sdk::AdInfo& adInfo) {
  // A video that failed to show still has to answer the request and lower the flag ShowRewarded
  // raised.
  InvokeCallBack(false);
  MediationManager::ToggleIsShowingAds(false);
  Info("RewardedVideoOnAdShowFailedEvent, error: " + error.description +
       ", network: " + adInfo.adNetwork);
}

void Rewarded::RewardedVideoOnAdClickedEvent(const Sdk::Placement& placement,
                                             const Sdk::AdInfo& adInfo) {
  Info("RewardedVideoOnAdClickedEvent, placement: " + placement.name +
       ", network: " + adInfo.adNetwork);
}

}  // namespace QuorvaneSDK
