#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/routine/Routine.h"
#include "game/services/QV_RemoteConfig.h"
#include "game/services/QV_Singleton.h"
#include "sdk/AnalyticsRemoteConfig.h"

namespace QuorvaneSDK {

/// Starts the analytics and remote-configuration service, holds analytics events back until it
/// is ready, and copies the fetched remote values into the preferences store.
class FirebaseManager : public QV_Singleton<FirebaseManager> {
 public:
  /// Copyable (class-wide values start each World from a copy of their initial value).
  using Action = std::function<void()>;

  /// The service's app, kept once it is available.
  Sdk::AnalyticsApp app;
  /// Event names logged before the service was ready, oldest first.
  std::vector<std::string> _listTempEventFirebase;
  /// The loaded remote-variable asset, or null.
  const QV_RemoteConfig* _remoteConfigData = nullptr;

  /// True from the moment the service is available.
  [[nodiscard]] static bool IsReady();
  /// Invoked once the service is available (the mediation front attaches here).
  static Engine::ClassWide<std::vector<Action>>& onFirebaseInitSuccess;

  /// Loads the remote-variable asset (so that QV_Data answers from the first frame on).
  void Awake() override;
  /// Before the first frame: asks the service to check its dependencies.
  void Start() override;
  void InitRemoteConfigData();
  void InitFirebase();
  /// The asset entry named `key` (exact), or null.
  [[nodiscard]] const RemoteConfigData* GetRemoteConfigData(std::string_view key) const;
  /// The first fetch (cache expiration 0); its outcome goes to FetchComplete.
  void FetchDataAsync();
  /// The same as FetchDataAsync; nothing calls it.
  void FetchRemoteData();
  void FetchComplete(const Sdk::FetchInfo& info);
  /// The second fetch, its activation and the copy into the preferences store.
  void GetRemoteConfig();
  /// Does nothing; nothing calls it.
  void LoadRemoteConfigData();

  /// Sends `log` now when ready (with a debug line), else queues it.
  void LogEvent(std::string_view log);
  /// Sends every queued name, oldest first.
  void StartLoggingEventFirebaseTemp();
  /// Starts the six session timers.
  void LogSession();
  /// Waits `time` minutes of game time, then sends "session_<sessionName>" (`sessionName` must
  /// outlive the routine: a literal).
  Engine::Routine DelayForSession(float time, const char* sessionName);

  /// The stored integer of a remote NUMBER: truncated towards zero, clamped to the int range, 0
  /// for a value that is not a number.
  [[nodiscard]] static int NumberToInt(double value) noexcept;

 private:
  void CopyRemoteValues();
};

}  // namespace QuorvaneSDK
