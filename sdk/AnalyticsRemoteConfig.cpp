/*
 * Answers dependency checks, fetches and activations asynchronously, records analytics events, and
 * serves configuration values as text. A request stores its callback in a map under an id from one
 * shared counter and posts its completion to the dispatcher, which takes the callback out again
 * and runs it. Values pass through two stages: a fetch reads the document into fetched_, and only
 * an activation copies that to active_, where GetValue looks before it turns to the defaults. A
 * caller therefore has to fetch, then activate, before new remote values show.
 */
#include "sdk/AnalyticsRemoteConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/JsonDocument.h"
#include "sdk/Dispatcher.h"
#include "sdk/SdkHost.h"

namespace Sdk {
namespace {

const AnalyticsSettings& Config() {
  return Settings::Current().analytics;
}

// Turns a default into the text form that remote values have, so both can be read alike: true
// becomes "true", 5 becomes "5" and 0.5 becomes "0.5".
std::string DefaultText(const DefaultValue& value) {
  struct Visitor {
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators.
  return "UnavailableOther";
}

AnalyticsRemoteConfig::AnalyticsRemoteConfig(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

AnalyticsRemoteConfig::~AnalyticsRemoteConfig() = default;

AnalyticsRemoteConfig& AnalyticsRemoteConfig::Get() {
  return SdkHost::Get().Analytics();
}

void AnalyticsRemoteConfig::CheckAndFixDependencies(Engine::Callback<void(DependencyStatus)> done) {
  const std::uint64_t id = ++lastRequest_;
  dependencyChecks_.emplace(id, std::move(done));
  const DependencyCheck check = Config().dependencyCheck;
  // The callback stays in dependencyChecks_, so PendingRequests goes on counting this check.
  if (check == DependencyCheck::Never) {
    Engine::Log::Info("AnalyticsRemoteConfig: dependency check started (it will not complete)");
    return;
  }
  // The outcome is fixed when the check starts; a settings change during the wait does not affect
  // it.
  const DependencyStatus status = check == DependencyCheck::Available
                                      ? DependencyStatus::Available
                                      : DependencyStatus::UnavailableMissing;
  dispatcher_.PostAfter(
      Config().readySeconds,
      [this, id, status] {
        auto it = dependencyChecks_.find(id);
        if (it == dependencyChecks_.end()) return;
        // Moved out and erased before it runs, so the callback can start another check, and
        // PendingRequests no longer counts this one.
        auto done = std::move(it->second);
        dependencyChecks_.erase(it);
        // Availability is set once and stays: a later check that reports a missing dependency
        // passes on its status but does not clear available_ or app_.
        if (status == DependencyStatus::Available && !available_) {
          available_ = true;
          app_ = AnalyticsApp{"[DEFAULT]", Config().projectId};
          Engine::Log::Info("AnalyticsRemoteConfig: available (project {}, api key {})",
                            Engine::Log::Escaped(app_.projectId), MaskSecret(Config().apiKey));
        }
        if (done) done(status);
      },
      "analytics: dependency check");
}

const AnalyticsApp* AnalyticsRemoteConfig::DefaultApp() const noexcept {
  return available_ ? &app_ : nullptr;
}

// Warns once per object and blocks nothing; the event or fetch that triggered it still goes ahead.
void AnalyticsRemoteConfig::WarnIfUnavailable() {
  if (available_ || unavailableWarned_) return;
  unavailableWarned_ = true;
  Engine::Log::Warning(
      "AnalyticsRemoteConfig: used before the dependency check reported available");
}

void AnalyticsRemoteConfig::LogEvent(std::string_view name) {
  LogEvent(name, {});
}

void AnalyticsRemoteConfig::LogEvent(std::string_view name, const std::vector<Param>& params) {
  WarnIfUnavailable();
  events_.Append(name, params);
}

void AnalyticsRemoteConfig::SetSessionTimeoutDuration(double seconds) {
  sessionTimeout_ = seconds;
  Engine::Log::Info("AnalyticsRemoteConfig: session timeout {} s", seconds);
}

void AnalyticsRemoteConfig::SetDefaults(const std::map<std::string, DefaultValue>& defaults) {
  // The new set replaces the old one, so a key left out of it loses its earlier default.
  defaults_.clear();
  for (const auto& [key, value] : defaults)
    defaults_[key] = DefaultText(value);
}

void AnalyticsRemoteConfig::FetchAsync(double cacheExpirationSeconds,
                                       Engine::Callback<void(const FetchInfo&)> done) {
  WarnIfUnavailable();
  ++fetchCount_;
  lastCacheExpiration_ = cacheExpirationSeconds;
  const std::uint64_t id = ++lastRequest_;
  fetches_.emplace(id, std::move(done));
  // Behaviour and delay are taken from the settings at the time of the call, so fetches already
  // under way keep theirs when the settings change.
  const FetchBehaviour behaviour = Config().fetch;
  dispatcher_.PostAfter(
      Config().fetchSeconds,
      [this, id, behaviour, cacheExpirationSeconds] {
        CompleteFetch(id, behaviour, cacheExpirationSeconds);
      },
      "remote config: fetch");
}

void AnalyticsRemoteConfig::CompleteFetch(std::uint64_t id, FetchBehaviour behaviour,
                                          double cacheExpiration) {
  // The wall clock stamps the times reported to callers, while the age of the cache is measured in
  // seconds since startup.
  const auto now = std::chrono::system_clock::now();
  const double realNow = Engine::Time::realtimeSinceStartup();
  switch (behaviour) {
    case FetchBehaviour::Success: {
      // Within the cache time the fetch succeeds without reading the document. With an expiration
      // of 3600 s and the last read at 10 s, a fetch at 100 s is 90 s old and is served this way.
      // An expiration of 0 forces a read. A cached success leaves lastSuccessRealTime_ alone, so
      // repeated fetches do not extend the window.
      if (cacheExpiration > 0.0 && fetchedOnce_ &&
          realNow - lastSuccessRealTime_ < cacheExpiration) {
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.lastFetchFailureReason = FetchFailureReason::None;
        break;
      }
      // Read into a local first, so a failed read keeps the values fetched earlier, and they can
      // still be activated.
      Values values;
      if (ReadDocument(values)) {
        fetched_ = std::move(values);
        fetchedWaiting_ = true;
        fetchedOnce_ = true;
        lastSuccessRealTime_ = realNow;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.lastFetchFailureReason = FetchFailureReason::None;
        info_.fetchTime = now;
      } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
      }
      break;
    }
    case FetchBehaviour::Failure:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      break;
    case FetchBehaviour::Throttled:
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime =
          now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::duration<double>(Config().throttleSeconds));
      break;
    // The callback still runs below; it just receives a Pending status.
    case FetchBehaviour::Pending:
      info_.lastFetchStatus = LastFetchStatus::Pending;
      info_.lastFetchFailureReason = FetchFailureReason::None;
      break;
  }
  auto it = fetches_.find(id);
  if (it == fetches_.end()) return;
  auto done = std::move(it->second);
  fetches_.erase(it);
  if (done) done(info_);
}

// Returns false, with the cause logged, if the file can't be read, isn't valid JSON or isn't an
// object at the top level. `out` is touched only once those checks have passed.
bool AnalyticsRemoteConfig::ReadDocument(Values& out) const {
  const std::string path = Settings::Current().RemoteDocumentPath();
  std::string text;
  if (std::string fault; !Engine::JsonDocument::ReadFile(path, text, fault)) {
    Engine::Log::Error("{}; the fetch fails", fault);
    return false;
  }
  nlohmann::json doc;
  if (std::string fault; !Engine::JsonDocument::Parse(text, doc, fault)) {
    Engine::Log::Error("{}: {}; the fetch fails", Engine::Log::Escaped(path), fault);
    return false;
  }
  if (!doc.is_object()) {
    Engine::Log::Error("{}: expected a JSON object of parameter names to values; the fetch fails",
                       Engine::Log::Escaped(path));
    return false;
  }
  out.clear();
  for (const auto& [key, value] : doc.items()) {
    if (value.is_null()) continue;  // null: the service holds no value for this parameter
    // Strings are taken raw because dump() would wrap them in quotes.
    if (value.is_string()) {
      out[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      out[key] = value.get<bool>() ? "true" : "false";
    } else {
      // Numbers, arrays and objects keep their JSON text, so 12 becomes "12" and [1, 2] becomes
      // "[1,2]".
      out[key] = value.dump();
    }
  }
  return true;
}

void AnalyticsRemoteConfig::ActivateAsync(Engine::Callback<void(bool)> done) {
  ++activateCount_;
  const std::uint64_t id = ++lastRequest_;
  activations_.emplace(id, std::move(done));
  dispatcher_.PostFrames(
      1,
      [this, id] {
        // Decided when the callback runs, so a fetch that completes after the call but before this
        // point is included. The result is false if nothing new was fetched, or if the fetched
        // values equal the active ones.
        bool changed = false;
        if (fetchedWaiting_) {
          changed = fetched_ != active_;
          // Replaces the whole set: a parameter no longer in the document falls back to its
          // default.
          active_ = fetched_;
          fetchedWaiting_ = false;
        }
        auto it = activations_.find(id);
        if (it == activations_.end()) return;
        auto callback = std::move(it->second);
        activations_.erase(it);
        if (callback) callback(changed);
      },
      "remote config: activate");
}

// Fetched values that still await activation are not consulted. A key found in neither map yields
// a default-constructed ConfigValue.
ConfigValue AnalyticsRemoteConfig::GetValue(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::Default};
  return {};
}

std::size_t AnalyticsRemoteConfig::PendingRequests() const noexcept {
  return dependencyChecks_.size() + fetches_.size() + activations_.size();
}

}  // namespace Sdk
