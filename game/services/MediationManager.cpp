/*
 * Runs the advertising side: it starts the mediation SDK after a delay, hands rewarded videos to a
 * Rewarded component on the same object, and reports paid impressions to analytics and
 * attribution. Awake secures that component before InitializeMediation needs it, and Start
 * attaches the listeners before the SDK is initialised. Analytics impressions that arrive before
 * FirebaseManager is ready wait in a list, which its success callback sends. Two class-wide flags
 * tell other code whether an ad is showing and whether ads are initialised.
 */
#include "game/services/MediationManager.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/FirebaseManager.h"
#include "game/services/QV_Data.h"
#include "game/services/QV_Utils.h"
#include "game/services/RewardedVideoScreen.h"
#include "game/ui/UIManager.h"
#include "sdk/AnalyticsRemoteConfig.h"
#include "sdk/Settings.h"

namespace QuorvaneSDK {
namespace {

// Never destroyed, like the singletons' fields.
Engine::ClassWide<bool>& Showing() {
  static auto* showing = new Engine::ClassWide<bool>();
  return *showing;
}

// Only InitAdsFormat writes this flag, and only to true.
Engine::ClassWide<bool>& Initialised() {
  static auto* initialised = new Engine::ClassWide<bool>();
  return *initialised;
}

void Info(const std::string& message) {
  QV_Utils::Log(message, LogType::Info);
}

std::string DictionaryText(const std::map<std::string, std::string>& dictionary) {
  std::string text = "{";
  for (const auto& [key, value] : dictionary) {
    // The text starts as the single character "{", so a longer one already holds an entry and
    // needs a separator. Entries come out in key order, as in "{a: 1, b: 2}"; an empty map gives
    // "{}".
    if (text.size() > 1) text += ", ";
    text += key + ": " + value;
  }
  return text + "}";
}

}  // namespace

// Holds one action, not a list, so assigning a new one replaces the previous listener.
Engine::ClassWide<MediationManager::AdsStateAction>& MediationManager::onAdsStateChange =
    *new Engine::ClassWide<MediationManager::AdsStateAction>();

bool MediationManager::IsShowingAds() {
  return Showing().Get();
}

bool MediationManager::IsInitialize() {
  return Initialised().Get();
}

void MediationManager::Awake() {
  // Reuses a component already on the object, so a second one is not added.
  Rewarded* rewarded = GetGameObject().GetComponent<Rewarded>();
  if (!rewarded) rewarded = &GetGameObject().AddComponent<Rewarded>();
  _rewardAd = Engine::Ref<Rewarded>(rewarded);
  // Without the screen nobody could press the close button and every video would stay open.
  if (!Engine::World::Current().FindObjectOfType<RewardedVideoScreen>()) {
    RewardedVideoScreen::Create(Engine::World::Current());
  }
}

void MediationManager::Start() {
  // Handles, not `this`: the SDK's events may outlive this component.
  const Engine::Ref<MediationManager> self(this);
  // Has to be attached before the service answers, because FirebaseManager runs through its list
  // at that moment and does not call actions added afterwards.
  FirebaseManager::onFirebaseInitSuccess->emplace_back([self] {
    if (MediationManager* front = self.Get()) front->OnFirebaseInitSuccess();
  });
  Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  sdk.onImpressionDataReady.Add([self](const Sdk::ImpressionData& data) {
    if (MediationManager* front = self.Get()) front->ImpressionDataReadyEvent(data);
  });
  sdk.onInitCompleted.Add([] { Info("Init Mediation Completed"); });
  // The delay runs on the UI manager if there is one, otherwise as a routine of this component.
  // Both ways wait INIT_DELAY and end in InitializeMediation; the first goes through the handle
  // because that timer belongs to another object.
  if (CoreUI::UIManager* ui = CoreUI::UIManager::Instance->Get()) {
    ui->StartDelayAction(INIT_DELAY, [self] {
      if (MediationManager* front = self.Get()) front->InitializeMediation();
    });
  } else {
    StartCoroutine(DelayInitializeMediation(), "DelayInitializeMediation");
  }
}

Engine::Routine MediationManager::DelayInitializeMediation() {
  co_await Engine::Seconds{INIT_DELAY};
  InitializeMediation();
}

void MediationManager::OnApplicationFocus(bool hasFocus) {
  // The SDK expects the opposite sense: losing focus is reported as a pause, regaining it as a
  // resume.
  Sdk::AdMediation::Get().OnApplicationPause(!hasFocus);
}

void MediationManager::InitializeMediation() {
  Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  Info("Initialize Mediation");
  Info("Validating the mediation integration");
  sdk.ValidateIntegration();
  // Consent and the privacy flags are set before Init, so they are in place when the SDK starts.
  SetMetaData();
  Info(fmt::format("Mediation SDK version: {}", sdk.Version()));
  Info("Initializing the mediation SDK");
  // The key itself never goes to the log; the SDK prints only a masked form.
  sdk.Init(APP_KEY.empty() ? Sdk::Settings::Current().mediation.appKey : APP_KEY);
  sdk.ShouldTrackNetworkState(true);
  // Rewarded ads come last, after Init has been called on the SDK they use.
  if (Rewarded* rewarded = _rewardAd.Get()) rewarded->InitializeRewardedAds();
}

void MediationManager::SetMetaData() {
  Sdk::AdMediation& sdk = Sdk::AdMediation::Get();
  sdk.SetConsent(true);
  sdk.SetMetaData("do_not_sell", "false");
  sdk.SetMetaData("is_child_directed", "false");
}

void MediationManager::InitAdsFormat() {
  // With ads disabled the flag is left as it was, not set to false.
  if (QV_Data::MediationEnableAd()) Initialised() = true;
}

void MediationManager::ShowRewarded(Rewarded::RewardCallback callBack) {
  // If the component is gone, nothing is shown and the callback is not called.
  if (Rewarded* rewarded = _rewardAd.Get()) rewarded->ShowRewarded(std::move(callBack));
}

void MediationManager::ToggleIsShowingAds(bool isShowing) {
  // Repeating the current state returns here, so the listener hears of changes only. The flag is
  // written before the call, so a listener that asks IsShowingAds gets the new value.
  if (isShowing == IsShowingAds()) return;
  Showing() = isShowing;
  if (AdsStateAction& action = onAdsStateChange.Get()) action(isShowing);
}

void MediationManager::ImpressionDataReadyEvent(const Sdk::ImpressionData& impressionData) {
  // Tests whether a revenue is present, not its size: a revenue of zero is still reported, while
  // an impression without one goes to neither destination.
  if (!impressionData.revenue) return;
  const double value = *impressionData.revenue;
  LogAdImpression({
      {"ad_platform", std::string(Sdk::AdMediation::PLATFORM_NAME)},
      {"ad_source", impressionData.adNetwork},
      {"ad_unit_name", impressionData.instanceName},
      {"ad_format", impressionData.adUnit},
      {"currency", std::string("USD")},
      {"value", value},
  });
  // Sent at once even when the analytics event above had to be queued; attribution does not depend
  // on FirebaseManager. Both reports carry the same value and currency.
  LogAdRevenue(impressionData.adNetwork, Sdk::MediationNetwork::AdMediation, value, "USD",
               {{"ad_unit", impressionData.instanceId}});
}

void MediationManager::LogAdImpression(ImpressionParameters impressionParameters) {
  if (FirebaseManager::IsReady()) {
    Sdk::AnalyticsRemoteConfig::Get().LogEvent("ad_impression", impressionParameters);
  } else {
    // Kept with all its parameters until OnFirebaseInitSuccess sends it.
    _listTempImpressionData.push_back(std::move(impressionParameters));
  }
}

void MediationManager::LogAdRevenue(const std::string& adsNetwork,
                                    Sdk::MediationNetwork networkType, double revenue,
                                    const std::string& currency,
                                    const std::map<std::string, std::string>& dictionary) {
  Sdk::Attribution::Get().LogAdRevenue(adsNetwork, networkType, revenue, currency, dictionary);
  Info(fmt::format(
      "==> Log ads revenue: NetworkName: {} - NetworkType: {} - Revenue: {} - Currency: {} - "
      "Dictionary: {}",
      adsNetwork, Sdk::MediationNetworkName(networkType), revenue, currency,
      DictionaryText(dictionary)));
}

void MediationManager::OnFirebaseInitSuccess() {
  // Taken out first: each is sent through LogAdImpression, which would queue it again were the
  // service not ready.
  std::vector<ImpressionParameters> queued = std::move(_listTempImpressionData);
  // Makes the member certainly empty after the move, so an impression queued again during the loop
  // goes into a fresh list and not the one being walked.
  _listTempImpressionData.clear();
  for (ImpressionParameters& parameters : queued)
    LogAdImpression(std::move(parameters));
}

}  // namespace QuorvaneSDK
