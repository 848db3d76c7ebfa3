/*
 * Brings up the analytics service and carries remote values into the preferences store. Awake
 * clears the ready flag and loads the variable list; Start's dependency check then sets the flag,
 * sends the queued events, begins fetching, starts the session timers and runs the subscribers, in
 * that order. Fetching is a chain of callbacks from FetchDataAsync through FetchComplete and
 * GetRemoteConfig to CopyRemoteValues. Callbacks that need the component hold a handle and do
 * nothing once it is gone.
 */
#include "game/services/FirebaseManager.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/resources/Resources.h"
#include "game/services/QV_Config.h"
#include "game/services/QV_Data.h"
#include "game/services/QV_Utils.h"
#include "game/services/SDKManager.h"

namespace QuorvaneSDK {
namespace {

// Never destroyed, like the singletons' fields.
Engine::ClassWide<bool>& Ready() {
  // Created on the first call, so it can be used whatever the order in which static objects are
  // initialised.
  static auto* ready = new Engine::ClassWide<bool>();
  return *ready;
}

// Formats in UTC and drops fractions of a second; the epoch gives "1970-01-01 00:00:00". That is
// 19 characters, well within the buffer. gmtime_r fills the local struct instead of a shared
// static one.
std::string TimeText(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

Engine::ClassWide<std::vector<FirebaseManager::Action>>& FirebaseManager::onFirebaseInitSuccess =
    *new Engine::ClassWide<std::vector<FirebaseManager::Action>>();

bool FirebaseManager::IsReady() {
  return Ready().Get();
}

void FirebaseManager::Awake() {
  // Until the dependency check succeeds, LogEvent queues instead of sending.
  Ready() = false;
  InitRemoteConfigData();
}

void FirebaseManager::Start() {
  // A handle, not `this`: the service may answer after this component is gone.
  const Engine::Ref<FirebaseManager> self(this);
  Sdk::AnalyticsRemoteConfig::Get().CheckAndFixDependencies([self](Sdk::DependencyStatus status) {
    FirebaseManager* manager = self.Get();
    if (!manager) return;
    // Any other status leaves the ready flag false: events go on being queued, nothing is fetched
    // and no subscriber runs.
    if (status != Sdk::DependencyStatus::Available) {
      QV_Utils::Log(fmt::format("Could not resolve all analytics dependencies: {}",
                                Sdk::DependencyStatusName(status)),
                    LogType::Warning);
      return;
    }
    if (const Sdk::AnalyticsApp* defaultApp = Sdk::AnalyticsRemoteConfig::Get().DefaultApp())
      manager->app = *defaultApp;
    // Has to come before the subscribers: it sets the ready flag, and a subscriber that sends its
    // own backlog, as MediationManager does, would only queue it again without that.
    manager->InitFirebase();
    manager->LogSession();
    // A copy: an action may attach another one, which must not move the list under the call.
    const std::vector<Action> actions = onFirebaseInitSuccess.Get();
    // An action attached during this loop is not in the copy and is not called by it.
    for (const Action& act : actions) {
      if (act) act();
    }
  });
}

void FirebaseManager::InitRemoteConfigData() {
  // The asset is only borrowed and never deleted here. When it is null, GetRemoteConfigData finds
  // nothing and CopyRemoteValues stores nothing.
  _remoteConfigData = Engine::Resources::LoadData<QV_RemoteConfig>(QV_RemoteConfig::PATH);
  if (_remoteConfigData) {
    QV_Utils::Log("Remote Config setup success", LogType::Info);
  } else {
    QV_Utils::Log("Remote Config not set", LogType::Warning);
  }
}

void FirebaseManager::InitFirebase() {
  // Set before the queue is flushed. Otherwise an event logged during the flush would land in the
  // queue after it had been emptied, and no later flush would pick it up.
  Ready() = true;
  StartLoggingEventFirebaseTemp();
  Sdk::AnalyticsRemoteConfig& service = Sdk::AnalyticsRemoteConfig::Get();
  // The defaults are registered before the first fetch is requested.
  service.SetDefaults({{QV_Config::FIREBASE_RATING_POPUP, Sdk::DefaultValue(true)},
                       {QV_Config::FIREBASE_RATING_LOCATION, Sdk::DefaultValue(std::int64_t{2})}});
  service.SetSessionTimeoutDuration(30.0 * 60.0);
  FetchDataAsync();
}

const RemoteConfigData* FirebaseManager::GetRemoteConfigData(std::string_view key) const {
  if (!_remoteConfigData) return nullptr;
  // A linear search; if two entries share a name, the first one wins.
  for (const RemoteConfigData& entry : _remoteConfigData->Data()) {
    if (entry.VariableName == key) return &entry;
  }
  return nullptr;
}

void FirebaseManager::FetchDataAsync() {
  Engine::Log::Info("Fetching data...");
  const Engine::Ref<FirebaseManager> self(this);
  Sdk::AnalyticsRemoteConfig::Get().FetchAsync(0.0, [self](const Sdk::FetchInfo& info) {
    if (FirebaseManager* manager = self.Get()) manager->FetchComplete(info);
  });
}

void FirebaseManager::FetchRemoteData() {
  FetchDataAsync();
}

// Each outcome, failure and pending included, goes on to GetRemoteConfig at the end; the switch
// only decides what is logged and whether this fetch is activated.
void FirebaseManager::FetchComplete(const Sdk::FetchInfo& info) {
  Sdk::AnalyticsRemoteConfig& service = Sdk::AnalyticsRemoteConfig::Get();
  switch (info.lastFetchStatus) {
    case Sdk::LastFetchStatus::Success:
      // The callback uses only the service, so it needs no handle to this component. The second
      // fetch is requested without waiting for it.
      service.ActivateAsync([](bool) {
        Engine::Log::Info("Remote data loaded and ready (last fetch time {}).",
                          TimeText(Sdk::AnalyticsRemoteConfig::Get().Info().fetchTime));
      });
      break;
    case Sdk::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Throttled) {
        Engine::Log::Info("Fetch throttled until {}", TimeText(info.throttledEndTime));
      } else if (info.lastFetchFailureReason == Sdk::FetchFailureReason::Error) {
        Engine::Log::Info("Fetch failed for unknown reason");
      }
      break;
    case Sdk::LastFetchStatus::Pending:
      Engine::Log::Info("Latest Fetch call still pending.");
      break;
  }
  GetRemoteConfig();
}

void FirebaseManager::GetRemoteConfig() {
  Engine::Log::Info("==========> Get Remote Config");
  const Engine::Ref<FirebaseManager> self(this);
  // The results of this fetch and of its activation are both ignored: once the activation has
  // answered, the copy runs with whatever values the service then holds.
  Sdk::AnalyticsRemoteConfig::Get().FetchAsync(0.0, [self](const Sdk::FetchInfo&) {
    Sdk::AnalyticsRemoteConfig::Get().ActivateAsync([self](bool) {
      if (FirebaseManager* manager = self.Get()) manager->CopyRemoteValues();
    });
  });
}

void FirebaseManager::LoadRemoteConfigData() {}

int FirebaseManager::NumberToInt(double value) noexcept {
  // A remote document may hold anything; casting a NaN or a value beyond int is undefined.
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  // Both int limits are exact as doubles, so the comparisons lose nothing. 2.9 becomes 2, -2.9
  // becomes -2, and 3e9 or infinity becomes 2147483647.
  if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(truncated);
}

void FirebaseManager::CopyRemoteValues() {
  if (!_remoteConfigData) {
    QV_Utils::Log("Remote Config not set", LogType::Warning);
    return;
  }
  const Sdk::AnalyticsRemoteConfig& service = Sdk::AnalyticsRemoteConfig::Get();
  // The asset decides what is copied: a remote variable without an entry in it is ignored. Each
  // entry overwrites the value stored under its name.
  for (const RemoteConfigData& entry : _remoteConfigData->Data()) {
    const Sdk::ConfigValue value = service.GetValue(entry.VariableName);
    switch (entry.Type) {
      case DATA_TYPE::NUMBER:
        Engine::Prefs::SetInt(entry.VariableName, NumberToInt(value.DoubleValue()));
        Engine::Log::Info("Remote Config fetch success! variable: {}, value: {}, type Number",
                          Engine::Log::Escaped(entry.VariableName),
                          QV_Data::GetIntData(entry.VariableName));
        break;
      case DATA_TYPE::BOOLEAN:
        // Booleans are stored as the integers 1 and 0. The log lines read the value back through
        // QV_Data, so they show what a later reader gets and not the raw remote value.
        Engine::Prefs::SetInt(entry.VariableName, value.BooleanValue() ? 1 : 0);
        Engine::Log::Info("Remote Config fetch success! variable: {}, value: {}, type Boolean",
                          Engine::Log::Escaped(entry.VariableName),
                          QV_Data::GetBoolData(entry.VariableName));
        break;
      default:
        Engine::Prefs::SetString(entry.VariableName, value.StringValue());
        Engine::Log::Info(
            "Remote Config fetch success! variable: {}, value: {}, type String",
            Engine::Log::Escaped(entry.VariableName),
            Engine::Log::Escaped(QV_Data::GetStringData(entry.VariableName).value_or("")));
        break;
    }
  }
}

void FirebaseManager::LogEvent(std::string_view log) {
  if (IsReady()) {
    Sdk::AnalyticsRemoteConfig::Get().LogEvent(log);
    Engine::Log::Debug("Logged analytics event {}", Engine::Log::Escaped(log));
  } else {
    // The queue stores its own copy, so the caller's text need not outlive the call.
    _listTempEventFirebase.emplace_back(log);
  }
}

void FirebaseManager::StartLoggingEventFirebaseTemp() {
  // The queue is consulted this once; LogEvent sends straight through from now on.
  std::vector<std::string> queued = std::move(_listTempEventFirebase);
  // A moved-from vector is valid but its content is unspecified; clearing it guarantees an empty
  // queue. Names added during the loop cannot disturb the iteration, which runs over the local
  // list.
  _listTempEventFirebase.clear();
  for (const std::string& name : queued)
    SDKManager::AddTrackingEvent(name);
}

void FirebaseManager::LogSession() {
  // Each timer is a separate routine started at the same moment, so the minutes count from when
  // the service became available, not from launch.
  StartCoroutine(DelayForSession(2.0f, "2m"), "DelayForSession");
  StartCoroutine(DelayForSession(5.0f, "5m"), "DelayForSession");
  StartCoroutine(DelayForSession(10.0f, "10m"), "DelayForSession");
  StartCoroutine(DelayForSession(15.0f, "15m"), "DelayForSession");
  StartCoroutine(DelayForSession(20.0f, "20m"), "DelayForSession");
  StartCoroutine(DelayForSession(30.0f, "30m"), "DelayForSession");
}

Engine::Routine FirebaseManager::DelayForSession(float time, const char* sessionName) {
  // 2.0 waits 120 seconds and then sends "session_2m".
  co_await Engine::Seconds{time * 60.0f};
  SDKManager::AddTrackingEvent(std::string("session_") + sessionName);
}

}  // namespace QuorvaneSDK
