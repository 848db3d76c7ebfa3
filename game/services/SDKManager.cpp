/*
 * Sends named game events along two routes: attribution events go to the attribution SDK and into
 * a class-wide list, analytics events go to FirebaseManager. The level methods check the range,
 * build the event name and then take one of these routes. Awake sets the attribution host before
 * Start begins the ad-revenue module.
 */
#include "game/services/SDKManager.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/ClassWide.h"
#include "game/services/FirebaseManager.h"
#include "game/services/QV_Utils.h"
#include "sdk/GameAnalytics.h"
#include "sdk/Settings.h"

namespace QuorvaneSDK {
namespace {

// Never destroyed, like the singletons' fields.
Engine::ClassWide<std::vector<std::string>>& SentEvents() {
  static auto* sent = new Engine::ClassWide<std::vector<std::string>>();
  return *sent;
}

// Entries come out in key order, as the map keeps them: {a: 1, b: 2}. A text longer than the
// opening brace means an entry is already there, so the separator is needed; an empty map gives
// "{}".
std::string DictionaryText(const std::map<std::string, std::string>& dictionary) {
  std::string text = "{";
  for (const auto& [key, value] : dictionary) {
    if (text.size() > 1) text += ", ";
    text += key + ": " + value;
  }
  return text + "}";
}

}  // namespace

void SDKManager::Awake() {
  Sdk::Attribution::Get().SetHost("", Sdk::Settings::Current().attribution.hostName);
}

void SDKManager::Start() {
  // The SDKs print only masked keys; nothing secret is written here.
  Sdk::GameAnalytics::Get().Initialize();
  QV_Utils::Log("Game analytics SDK started", LogType::Info);
  Sdk::Attribution::Get().StartAdRevenue();
  QV_Utils::Log("Attribution ad revenue module started", LogType::Info);
}

// Applies no level range of its own; callers that need one check it first. The list keeps its own
// copy of the name, so the view need not outlive the call.
void SDKManager::PushAFEvent(std::string_view eventName) {
  Sdk::Attribution::Get().SendEvent(eventName, {});
  SentEvents().Get().emplace_back(eventName);
  QV_Utils::Log("af_sendEvent " + std::string(eventName), LogType::Info);
}

void SDKManager::AddTrackingEvent(std::string_view log) {
  // Without a FirebaseManager the event is dropped here, not kept for later.
  if (FirebaseManager* firebase = FirebaseManager::Instance()) firebase->LogEvent(log);
}

std::string SDKManager::PaddedLevel(int level) {
  std::string text = std::to_string(level);
  // Level 7 grows from "7" to "07" to "007", while 100 is already long enough. A longer number is
  // never cut.
  while (text.size() < 3)
    text.insert(text.begin(), '0');
  return text;
}

void SDKManager::PushStartLevelFirebase(int level) {
  if (level < FIRST_ANALYTICS_LEVEL || level > LAST_ANALYTICS_LEVEL) return;
  AddTrackingEvent("start_level_" + PaddedLevel(level));
}

void SDKManager::PushWinLevelFirebase(int level) {
  if (level < FIRST_ANALYTICS_LEVEL || level > LAST_ANALYTICS_LEVEL) return;
  AddTrackingEvent("win_level_" + PaddedLevel(level));
}

void SDKManager::PushCompletedLevelAF(int level) {
  if (level < FIRST_REPORTED_LEVEL || level > LAST_REPORTED_LEVEL) return;
  // The level is not padded here, unlike in the analytics names: level 7 gives
  // "completed_level_7".
  PushAFEvent("completed_level_" + std::to_string(level));
}

void SDKManager::LogAFAdRevenue(const std::string& adsNetwork, Sdk::MediationNetwork networkType,
                                double revenue, const std::string& currency,
                                const std::map<std::string, std::string>& dictionary) {
  Sdk::Attribution::Get().LogAdRevenue(adsNetwork, networkType, revenue, currency, dictionary);
  QV_Utils::Log(fmt::format("Log ads revenue: NetworkName: {} - NetworkType: {} - Revenue: {} - "
                            "Currency: {} - Dictionary: {}",
                            adsNetwork, Sdk::MediationNetworkName(networkType), revenue, currency,
                            DictionaryText(dictionary)),
                LogType::Info);
}

const std::vector<std::string>& SDKManager::SentAFEvents() {
  return SentEvents().Get();
}

}  // namespace QuorvaneSDK
