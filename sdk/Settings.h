#pragma once

#include <string>
#include <string_view>

namespace Sdk {

/// What the rewarded video does when shown (the ad-mediation stand-in reads it at each decision).
enum class RewardedBehaviour {
  Ok,                ///< loads, plays to the end, rewards, closes when the close button is pressed
  None,              ///< no video is ever available (no fill)
  LoadFails,         ///< every load attempt fails; the stand-in retries
  ShowFails,         ///< available, but showing it fails with an error
  CloseEarly,        ///< the player closes the video half way: closed without a reward
  RewardAfterClose,  ///< the reward event arrives one frame after the close event
};

/// The result of the analytics service's dependency check.
enum class DependencyCheck {
  Available,  ///< the check reports available after `readySeconds`
  Fails,      ///< the check reports a missing dependency
  Never,      ///< the check never completes: the service never becomes ready
};

/// How each remote-configuration fetch ends.
enum class FetchBehaviour {
  Success,    ///< reads the remote document
  Failure,    ///< fails with the reason "error"
  Throttled,  ///< fails with the reason "throttled" until `throttleSeconds` from now
  Pending,    ///< completes while the service still reports the fetch as pending
};

struct MediationSettings {
  /// Application key given to Init; a secret, logged only masked.
  std::string appKey;
  RewardedBehaviour rewarded = RewardedBehaviour::Ok;
  /// Real seconds from Init to the init-completed event.
  double initSeconds = 1.0;
  /// Real seconds a video takes to load (after init and after each show).
  double videoLoadSeconds = 2.0;
  /// Length of a rewarded video, real seconds of play.
  double videoSeconds = 3.0;
  /// Real seconds of play after which the close button shows.
  double closeButtonSeconds = 1.0;
  std::string placement = "rewarded_default";
  std::string rewardName = "Reward";
  int rewardAmount = 1;
  std::string adNetwork = "local_network";
  std::string instanceName = "local_instance";
  std::string instanceId = "0";
  std::string country = "ZZ";
  /// Revenue of one impression, US dollars; below zero: impressions carry no revenue.
  double impressionRevenueUsd = 0.01;
  std::string precision = "estimated";
};

struct AttributionSettings {
  /// Developer key of the attribution service; a secret, logged only masked.
  std::string devKey;
  /// The attribution service's host name (given to SetHost by the services layer).
  std::string hostName;
};

struct GameAnalyticsSettings {
  /// Both secrets, logged only masked.
  std::string gameKey;
  std::string secretKey;
};

struct AnalyticsSettings {
  std::string projectId;
  /// A secret, logged only masked.
  std::string apiKey;
  DependencyCheck dependencyCheck = DependencyCheck::Available;
  /// Real seconds from the dependency check to its result.
  double readySeconds = 1.0;
  FetchBehaviour fetch = FetchBehaviour::Success;
  /// Real seconds a fetch takes.
  double fetchSeconds = 1.0;
  /// Real seconds a throttled fetch names as the end of the throttling.
  double throttleSeconds = 3600.0;
};

/// Configuration of every outside-service stand-in, one per World: filled from a settings
/// document and the command line. Keys, hosts and app ids live only here.
struct Settings {
  /// User data folder: event records and the remote-document override; empty: no files.
  std::string dataDir;
  /// Content folder holding sdk/remote_config.json; empty: the World's assets folder.
  std::string assetsDir;
  /// The app's id in the platform's store.
  std::string storeAppId;
  /// The app's store page on iPhones and elsewhere: these followed by `storeAppId`.
  std::string storePageIos = "https://apps.apple.com/app/id";
  std::string storePageAndroid = "https://play.google.com/store/apps/details?id=";
  MediationSettings mediation;
  AttributionSettings attribution;
  GameAnalyticsSettings gameAnalytics;
  AnalyticsSettings analytics;

  /// The current World's settings. The first read in a World starts from the code defaults
  /// overlaid with `<World assets>/sdk/settings.json` when that document exists; start-up's
  /// reading of that document, kept in the World's registry at DOCUMENT_DATA, stands in for it.
  static Settings& Current();
  /// Where start-up keeps the settings it read from the content folder's document.
  static constexpr const char* DOCUMENT_DATA = "Sdk/Settings";

  /// Overlays the members present in a settings document (see assets/sdk/settings.json). On a
  /// fault returns false with `error` naming the file and the field; the settings are then
  /// partly applied and should not be used.
  bool LoadDocument(const std::string& path, std::string& error);
  /// Same, from document text; `origin` names it in errors.
  bool LoadText(std::string_view text, std::string_view origin, std::string& error);

  /// No internet: videos fail to load and remote fetches fail.
  void ApplyOffline();
  /// Where remote values are read from: `<dataDir>/remote_config.json` when it exists, else
  /// `<assets>/sdk/remote_config.json`.
  [[nodiscard]] std::string RemoteDocumentPath() const;
};

/// "ok", "none", "load-fail", "fail" (show fails), "close-early", "reward-after-close".
bool ParseRewardedBehaviour(std::string_view text, RewardedBehaviour& out);
[[nodiscard]] std::string_view RewardedBehaviourName(RewardedBehaviour behaviour);
/// "available", "fail", "never".
bool ParseDependencyCheck(std::string_view text, DependencyCheck& out);
/// "success", "fail", "throttled", "pending".
bool ParseFetchBehaviour(std::string_view text, FetchBehaviour& out);

/// A secret as it may appear in a log: its first four characters and its length, e.g.
/// "abcd…(32 chars)"; secrets shorter than 16 characters show no characters at all.
[[nodiscard]] std::string MaskSecret(std::string_view secret);

}  // namespace Sdk
