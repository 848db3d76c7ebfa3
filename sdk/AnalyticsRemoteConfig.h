#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Callback.h"
#include "sdk/ConfigValue.h"
#include "sdk/RecordLog.h"
#include "sdk/Settings.h"

namespace Sdk {

class Dispatcher;

/// Result of the dependency check.
enum class DependencyStatus { Available, UnavailableMissing, UnavailableOther };
[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

/// What the service knows about its last fetch.
struct FetchInfo {
  /// Pending until a fetch has completed.
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  /// Wall-clock time of the last successful fetch (the epoch before the first).
  std::chrono::system_clock::time_point fetchTime{};
  /// End of the throttling, when the last fetch was throttled.
  std::chrono::system_clock::time_point throttledEndTime{};
};

/// The service's app handle, given once the dependency check reported available.
struct AnalyticsApp {
  std::string name;
  std::string projectId;
};

/// An in-code default of the remote configuration.
using DefaultValue = std::variant<bool, std::int64_t, double, std::string>;

/// Stand-in for the analytics and remote-configuration service: dependency check, events with
/// and without parameters (written as lines of events-analytics.jsonl), session timeout, remote
/// defaults, fetch, activation and typed values. Remote values come from the document named by
/// Settings::RemoteDocumentPath, read at each fetch. Every result arrives in a later frame on
/// the main thread; behaviour and timings come from Settings::Current().analytics.
class AnalyticsRemoteConfig {
 public:
  explicit AnalyticsRemoteConfig(Dispatcher& dispatcher);
  ~AnalyticsRemoteConfig();
  AnalyticsRemoteConfig(const AnalyticsRemoteConfig&) = delete;
  AnalyticsRemoteConfig& operator=(const AnalyticsRemoteConfig&) = delete;

  /// The current World's stand-in.
  static AnalyticsRemoteConfig& Get();

  // The app.
  /// Checks (and would fix) the service's dependencies; `done` gets the status `readySeconds`
  /// later, or never when the settings say so.
  void CheckAndFixDependencies(Engine::Callback<void(DependencyStatus)> done);
  /// True once a dependency check reported available.
  [[nodiscard]] bool IsAvailable() const noexcept { return available_; }
  /// The default app, or null before the service is available.
  [[nodiscard]] const AnalyticsApp* DefaultApp() const noexcept;

  // Analytics.
  void LogEvent(std::string_view name);
  /// An event with parameters, kept in their order.
  void LogEvent(std::string_view name, const std::vector<Param>& params);
  void SetSessionTimeoutDuration(double seconds);

  // Remote configuration.
  /// Replaces the in-code defaults (applies at once).
  void SetDefaults(const std::map<std::string, DefaultValue>& defaults);
  /// Fetches the remote values. A cached result younger than `cacheExpirationSeconds` (real
  /// seconds; 0: always fetch) is reused. `done` gets the fetch information `fetchSeconds`
  /// later; a failed fetch keeps what was fetched before.
  void FetchAsync(double cacheExpirationSeconds,
                  Engine::Callback<void(const FetchInfo&)> done = nullptr);
  /// Makes the last fetched values the active ones; `done` gets whether any active value
  /// changed, in the next frame.
  void ActivateAsync(Engine::Callback<void(bool)> done = nullptr);
  [[nodiscard]] const FetchInfo& Info() const noexcept { return info_; }
  /// The active remote value of `key`, else its default, else the static value.
  [[nodiscard]] ConfigValue GetValue(std::string_view key) const;

  // Test hooks.
  /// Every analytics event in this World (events-analytics.jsonl).
  [[nodiscard]] const RecordLog& Events() const noexcept { return events_; }
  /// Seconds; 0 until set.
  [[nodiscard]] double SessionTimeoutSeconds() const noexcept { return sessionTimeout_; }
  [[nodiscard]] int FetchCount() const noexcept { return fetchCount_; }
  [[nodiscard]] double LastCacheExpiration() const noexcept { return lastCacheExpiration_; }
  [[nodiscard]] int ActivateCount() const noexcept { return activateCount_; }
  /// Dependency checks, fetches and activations whose callbacks have not run yet.
  [[nodiscard]] std::size_t PendingRequests() const noexcept;

 private:
  using Values = std::map<std::string, std::string, std::less<>>;

  void CompleteFetch(std::uint64_t id, FetchBehaviour behaviour, double cacheExpiration);
  bool ReadDocument(Values& out) const;
  void WarnIfUnavailable();

  Dispatcher& dispatcher_;
  RecordLog events_{"events-analytics.jsonl"};
  AnalyticsApp app_;
  bool available_ = false;
  bool unavailableWarned_ = false;
  double sessionTimeout_ = 0.0;

  Values defaults_;
  Values fetched_;
  Values active_;
  bool fetchedWaiting_ = false;
  bool fetchedOnce_ = false;
  double lastSuccessRealTime_ = 0.0;
  FetchInfo info_;
  int fetchCount_ = 0;
  int activateCount_ = 0;
  double lastCacheExpiration_ = 0.0;

  std::uint64_t lastRequest_ = 0;
  std::map<std::uint64_t, Engine::Callback<void(DependencyStatus)>> dependencyChecks_;
  std::map<std::uint64_t, Engine::Callback<void(const FetchInfo&)>> fetches_;
  std::map<std::uint64_t, Engine::Callback<void(bool)>> activations_;
};

}  // namespace Sdk
