#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/Event.h"
#include "sdk/RecordLog.h"

namespace Sdk {

class Dispatcher;

/// What the mediation SDK says about the ad behind an event.
struct AdInfo {
  std::string adUnit;
  std::string adNetwork;
  std::string instanceName;
  std::string instanceId;
  std::string country;
  std::string precision;
  /// US dollars.
  double revenue = 0.0;
};

/// The placement a rewarded video was shown for, with its reward.
struct Placement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

struct AdError {
  int code = 0;
  std::string description;
};

/// One impression with its revenue, delivered by onImpressionDataReady.
struct ImpressionData {
  std::string adUnit;
  std::string adNetwork;
  std::string instanceName;
  std::string instanceId;
  std::string placement;
  std::string country;
  std::string precision;
  /// US dollars; none when the network reported no revenue.
  std::optional<double> revenue;
};

/// Stand-in for the ad-mediation SDK: init with the application key, consent and metadata,
/// rewarded-video availability, show with its events, impression data with revenue, and the
/// pause notification. Every event is fired on the main thread from the World's frame, never
/// inside the call that caused it. The behaviour and timings come from Settings::Current()
/// `.mediation`, read at each decision. The video is a screen the game draws from IsShowing,
/// SecondsLeft and CloseButtonVisible; its close button calls PressClose.
class AdMediation {
 public:
  /// The mediation platform's name, as analytics parameters name it.
  static constexpr const char* PLATFORM_NAME = "AdMediation";
  /// The ad unit of rewarded videos as impressions name it.
  static constexpr const char* AD_UNIT_REWARDED = "rewarded_video";
  /// Error codes of onRewardedShowFailed.
  static constexpr int ERROR_NOT_INITIALIZED = 1;
  static constexpr int ERROR_NO_ADS_TO_SHOW = 2;
  static constexpr int ERROR_SHOW_FAILED = 3;
  static constexpr int ERROR_ALREADY_SHOWING = 4;

  explicit AdMediation(Dispatcher& dispatcher);
  ~AdMediation();
  AdMediation(const AdMediation&) = delete;
  AdMediation& operator=(const AdMediation&) = delete;

  /// The current World's stand-in.
  static AdMediation& Get();

  [[nodiscard]] std::string_view Version() const noexcept { return "local-1.0.0"; }
  /// Logs the result of the integration self-check.
  void ValidateIntegration();
  void SetConsent(bool consent);
  void SetMetaData(std::string_view key, std::string_view value);
  void ShouldTrackNetworkState(bool track);
  /// Starts the SDK: onInitCompleted fires `initSeconds` later, then rewarded videos start
  /// loading. An empty key is refused with an error (no init, no videos); a second Init is
  /// ignored.
  void Init(std::string_view appKey);
  /// True from the init-completed event on.
  [[nodiscard]] bool IsInitialized() const noexcept { return initialized_; }
  /// The app was paused (true) or resumed (false); a playing video stands still while paused.
  void OnApplicationPause(bool paused);

  /// Whether a loaded rewarded video can be shown now.
  [[nodiscard]] bool IsRewardedVideoAvailable() const noexcept { return available_; }
  /// Shows the loaded video for `placement` (empty: the configured default placement). Any
  /// refusal (not initialised, nothing loaded, already showing, forced failure) arrives as
  /// onRewardedShowFailed in a later frame.
  void ShowRewardedVideo(std::string_view placement = {});

  // The video screen, for the game layer to draw.
  /// True from an accepted show until the close button is pressed.
  [[nodiscard]] bool IsShowing() const noexcept;
  /// Real seconds of video still to play; 0 once it ended or when nothing shows.
  [[nodiscard]] double SecondsLeft() const noexcept;
  [[nodiscard]] bool CloseButtonVisible() const noexcept;
  /// The player pressed the close button: before the end the video closes without a reward.
  /// Returns false (and does nothing) when no close button is on screen.
  bool PressClose();
  /// The player tapped the video: onRewardedClicked in a later frame.
  void PressAd();

  Event<> onInitCompleted;
  Event<const ImpressionData&> onImpressionDataReady;
  /// Availability changes: a video loaded ...
  Event<const AdInfo&> onRewardedAvailable;
  /// ... or the loaded one is gone (shown, or failed to show).
  Event<> onRewardedUnavailable;
  Event<const AdInfo&> onRewardedOpened;
  Event<const AdInfo&> onRewardedStarted;
  Event<const AdInfo&> onRewardedEnded;
  Event<const Placement&, const AdInfo&> onRewardedRewarded;
  Event<const AdInfo&> onRewardedClosed;
  Event<const AdError&, const AdInfo&> onRewardedShowFailed;
  Event<const Placement&, const AdInfo&> onRewardedClicked;

  /// Advances a playing video; called once per frame by the World's SDK host.
  void Tick(double now);

  // Test hooks.
  /// Delivers an impression in the next frame as if a network had reported it.
  void SimulateImpression(ImpressionData data);
  /// Makes a video available (next frame) or takes the loaded one away, whatever the settings.
  void ForceAvailability(bool available);
  [[nodiscard]] int InitCalls() const noexcept { return initCalls_; }
  [[nodiscard]] const std::string& AppKey() const noexcept { return appKey_; }
  [[nodiscard]] std::optional<bool> Consent() const noexcept { return consent_; }
  /// The metadata value set under `key`, or empty.
  [[nodiscard]] std::string MetaData(std::string_view key) const;
  [[nodiscard]] bool IsPaused() const noexcept { return paused_; }
  [[nodiscard]] bool TracksNetworkState() const noexcept { return trackNetwork_; }
  /// Placements of every ShowRewardedVideo call, oldest first.
  [[nodiscard]] const std::vector<std::string>& ShowRequests() const noexcept { return shows_; }
  /// Load attempts started so far.
  [[nodiscard]] int LoadAttempts() const noexcept { return loadAttempts_; }
  /// The impression records (ad-impressions.jsonl).
  [[nodiscard]] const RecordLog& Impressions() const noexcept { return impressions_; }

 private:
  enum class Phase { Idle, Opening, Playing, EndCard };

  void CompleteInit();
  void ScheduleLoad(double seconds);
  void FinishLoad();
  void SetAvailable(bool available);
  void Open();
  void EndVideo();
  void Close();
  void FailShow(int code, std::string description);
  void DeliverImpression(const ImpressionData& data);
  [[nodiscard]] AdInfo MakeAdInfo() const;

  Dispatcher& dispatcher_;
  RecordLog impressions_{"ad-impressions.jsonl"};
  std::string appKey_;
  std::optional<bool> consent_;
  std::map<std::string, std::string, std::less<>> metaData_;
  std::vector<std::string> shows_;
  std::vector<ImpressionData> simulated_;
  int initCalls_ = 0;
  int loadAttempts_ = 0;
  bool initialized_ = false;
  bool available_ = false;
  bool paused_ = false;
  bool trackNetwork_ = false;
  std::uint64_t loadId_ = 0;

  // The show in progress.
  Phase phase_ = Phase::Idle;
  Placement placement_;
  AdInfo showInfo_;
  double videoSeconds_ = 0.0;
  double closeButtonSeconds_ = 0.0;
  /// Real seconds of play after which the simulated player closes early; negative: never.
  double autoCloseAt_ = -1.0;
  bool rewardAfterClose_ = false;
  bool rewardAtEnd_ = false;
  double played_ = 0.0;
  double lastTick_ = -1.0;
};

}  // namespace Sdk
