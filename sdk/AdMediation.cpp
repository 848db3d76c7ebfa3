/*
 * Plays a rewarded video as a small state machine: Idle, Opening, Playing, EndCard and back to
 * Idle. Init leads to a scheduled load, a finished load makes a video available, ShowRewardedVideo
 * uses it up, and closing the video schedules the next load. Tick moves the play time on, while
 * the dispatcher carries the delayed steps. Requests change flags and the phase at once but post
 * their events to a later frame, so callers see the new state before any listener hears of it.
 */
#include "sdk/AdMediation.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/Dispatcher.h"
#include "sdk/SdkHost.h"
#include "sdk/Settings.h"

namespace Sdk {
namespace {

// A failing load is retried, but never faster than this, so a zero load time cannot spin.
constexpr double MIN_RETRY_SECONDS = 1.0;
// Frame times add up 1/60 s steps; a video of exactly N frames must end in its last frame.
constexpr double TIME_TOLERANCE = 1e-9;

const MediationSettings& Config() {
  return Settings::Current().mediation;
}

}  // namespace

AdMediation::AdMediation(Dispatcher& dispatcher) : dispatcher_(dispatcher) {}

AdMediation::~AdMediation() = default;

AdMediation& AdMediation::Get() {
  return SdkHost::Get().Mediation();
}

void AdMediation::ValidateIntegration() {
  Engine::Log::Info("AdMediation: integration check passed (local stand-in {})", Version());
}

void AdMediation::SetConsent(bool consent) {
  consent_ = consent;
  Engine::Log::Info("AdMediation: consent {}", consent);
}

void AdMediation::SetMetaData(std::string_view key, std::string_view value) {
  metaData_[std::string(key)] = std::string(value);
  Engine::Log::Info("AdMediation: metadata {} = {}", key, value);
}

void AdMediation::ShouldTrackNetworkState(bool track) {
  trackNetwork_ = track;
}

std::string AdMediation::MetaData(std::string_view key) const {
  auto it = metaData_.find(key);
  return it == metaData_.end() ? std::string() : it->second;
}

// A non-empty appKey_ doubles as the mark that init has begun. A refused empty key leaves it
// empty, so a later call with a real key still starts the SDK. Refused and ignored calls count in
// initCalls_ too.
void AdMediation::Init(std::string_view appKey) {
  ++initCalls_;
  if (!appKey_.empty()) {
    Engine::Log::Warning("AdMediation: Init called again; ignored");
    return;
  }
  if (appKey.empty()) {
    Engine::Log::Error("AdMediation: Init refused: no application key configured");
    return;
  }
  appKey_ = std::string(appKey);
  Engine::Log::Info("AdMediation: init with app key {}", MaskSecret(appKey_));
  dispatcher_.PostAfter(
      Config().initSeconds, [this] { CompleteInit(); }, "mediation: init");
}

void AdMediation::CompleteInit() {
  // Set before the event, so a listener that asks IsInitialized already gets true.
  initialized_ = true;
  onInitCompleted.Invoke();
  ScheduleLoad(Config().videoLoadSeconds);
}

void AdMediation::OnApplicationPause(bool paused) {
  paused_ = paused;
  Engine::Log::Info("AdMediation: application {}", paused ? "paused" : "resumed");
}

// Keeps at most one load pending: a new request cancels the one still waiting.
void AdMediation::ScheduleLoad(double seconds) {
  if (loadId_ != 0) dispatcher_.Cancel(loadId_);
  loadId_ = dispatcher_.PostAfter(
      seconds,
      [this] {
        // Cleared first because FinishLoad may schedule a retry, which must not try to cancel the
        // load that is running now.
        loadId_ = 0;
        FinishLoad();
      },
      "mediation: load rewarded");
}

void AdMediation::FinishLoad() {
  ++loadAttempts_;
  switch (Config().rewarded) {
    case RewardedBehaviour::None:
      Engine::Log::Info("AdMediation: no rewarded video to load (no fill)");
      // No retry is scheduled here; loading resumes with the next ScheduleLoad, such as the one
      // after a video closes.
      return;
    case RewardedBehaviour::LoadFails: {
      // A load time of 0 s retries after 1 s, one of 3 s after 3 s. The settings are read again on
      // each attempt, so a changed behaviour takes effect at the next retry.
      const double retry = std::max(MIN_RETRY_SECONDS, Config().videoLoadSeconds);
      Engine::Log::Info("AdMediation: rewarded video failed to load; retry in {} s", retry);
      ScheduleLoad(retry);
      return;
    }
    default:
      SetAvailable(true);
      return;
  }
}

// Fires an event only on a real change, and directly in the caller's stack, so it is called from
// dispatched callbacks and not from public requests.
void AdMediation::SetAvailable(bool available) {
  if (available == available_) return;
  available_ = available;
  if (available) {
    onRewardedAvailable.Invoke(MakeAdInfo());
  } else {
    onRewardedUnavailable.Invoke();
  }
}

AdInfo AdMediation::MakeAdInfo() const {
  const MediationSettings& s = Config();
  AdInfo info;
  info.adUnit = AD_UNIT_REWARDED;
  info.adNetwork = s.adNetwork;
  info.instanceName = s.instanceName;
  info.instanceId = s.instanceId;
  info.country = s.country;
  info.precision = s.precision;
  // A negative configured revenue means none was reported. AdInfo has no way to say so and carries
  // 0, whereas Open leaves the impression's optional revenue unset.
  info.revenue = std::max(0.0, s.impressionRevenueUsd);
  return info;
}

void AdMediation::ShowRewardedVideo(std::string_view placement) {
  const MediationSettings& s = Config();
  const std::string name = placement.empty() ? s.placement : std::string(placement);
  // Recorded before the checks, so refused shows are listed too.
  shows_.push_back(name);
  if (!initialized_) return FailShow(ERROR_NOT_INITIALIZED, "Rewarded video shown before init");
  if (phase_ != Phase::Idle) return FailShow(ERROR_ALREADY_SHOWING, "A video is already showing");
  if (!available_) return FailShow(ERROR_NO_ADS_TO_SHOW, "No ads to show");

  // The loaded video is used up by this show, whatever happens next.
  available_ = false;
  // Posted instead of calling SetAvailable(false), which would fire inside this call.
  dispatcher_.PostFrames(
      1, [this] { onRewardedUnavailable.Invoke(); }, "mediation: unavailable");
  if (s.rewarded == RewardedBehaviour::ShowFails) {
    FailShow(ERROR_SHOW_FAILED, "Rewarded video failed to show");
    ScheduleLoad(s.videoLoadSeconds);
    return;
  }
  // From here the show's timings and reward rules are copied into members, so a settings change
  // during the video does not alter them.
  phase_ = Phase::Opening;
  placement_ = Placement{name, s.rewardName, s.rewardAmount};
  showInfo_ = MakeAdInfo();
  videoSeconds_ = s.videoSeconds;
  // The button can't be due later than the end of the video.
  closeButtonSeconds_ = std::min(s.closeButtonSeconds, s.videoSeconds);
  // Half the video, but not before the close button exists, since PressClose would refuse. For a
  // 30 s video, a button at 5 s gives max(5, 15) = 15 s and a button at 20 s gives 20 s.
  autoCloseAt_ = s.rewarded == RewardedBehaviour::CloseEarly
                     ? std::max(closeButtonSeconds_, videoSeconds_ / 2.0)
                     : -1.0;
  rewardAfterClose_ = s.rewarded == RewardedBehaviour::RewardAfterClose;
  rewardAtEnd_ = s.rewarded != RewardedBehaviour::RewardAfterClose &&
                 s.rewarded != RewardedBehaviour::CloseEarly;
  played_ = 0.0;
  Engine::Log::Info("AdMediation: showing rewarded video for placement {} ({} s, {})",
                    Engine::Log::Escaped(name), videoSeconds_, RewardedBehaviourName(s.rewarded));
  dispatcher_.PostFrames(
      1, [this] { Open(); }, "mediation: open");
}

void AdMediation::Open() {
  if (phase_ != Phase::Opening) return;
  phase_ = Phase::Playing;
  // Makes the next Tick count a delta of 0, so time from before the opening isn't counted as play.
  lastTick_ = -1.0;
  onRewardedOpened.Invoke(showInfo_);
  ImpressionData impression;
  impression.adUnit = showInfo_.adUnit;
  impression.adNetwork = showInfo_.adNetwork;
  impression.instanceName = showInfo_.instanceName;
  impression.instanceId = showInfo_.instanceId;
  impression.placement = placement_.name;
  impression.country = showInfo_.country;
  impression.precision = showInfo_.precision;
  if (Config().impressionRevenueUsd >= 0.0) impression.revenue = Config().impressionRevenueUsd;
  DeliverImpression(impression);
  onRewardedStarted.Invoke(showInfo_);
}

void AdMediation::Tick(double now) {
  const double delta = lastTick_ < 0.0 ? 0.0 : now - lastTick_;
  // Updated even while paused or idle; otherwise the first frame after a pause would add the whole
  // pause to played_.
  lastTick_ = now;
  if (phase_ != Phase::Playing || paused_) return;
  played_ += delta;
  // Checked before the end of the video: if the button appears only at the very end, both limits
  // are met in one frame, and the simulated player must still close without a reward.
  if (autoCloseAt_ >= 0.0 && played_ + TIME_TOLERANCE >= autoCloseAt_) {
    Engine::Log::Info("AdMediation: the player closed the video after {:.2f} s", played_);
    PressClose();
    return;
  }
  if (played_ + TIME_TOLERANCE >= videoSeconds_) EndVideo();
}

// The phase changes before the events fire, so listeners find the close button visible and no
// seconds left. The reward, if due now, comes before the ended event.
void AdMediation::EndVideo() {
  phase_ = Phase::EndCard;
  played_ = videoSeconds_;
  if (rewardAtEnd_) onRewardedRewarded.Invoke(placement_, showInfo_);
  onRewardedEnded.Invoke(showInfo_);
}

bool AdMediation::IsShowing() const noexcept {
  return phase_ != Phase::Idle;
}

double AdMediation::SecondsLeft() const noexcept {
  if (phase_ != Phase::Opening && phase_ != Phase::Playing) return 0.0;
  return std::max(0.0, videoSeconds_ - played_);
}

bool AdMediation::CloseButtonVisible() const noexcept {
  return phase_ == Phase::EndCard ||
         (phase_ == Phase::Playing && played_ + TIME_TOLERANCE >= closeButtonSeconds_);
}

bool AdMediation::PressClose() {
  if (!CloseButtonVisible()) return false;
  // Only a video that reached its end card counts as watched. Closing while Playing skips EndVideo
  // and so yields no reward in either reward mode.
  const bool watched = phase_ == Phase::EndCard;
  phase_ = Phase::Idle;
  const bool rewardLate = watched && rewardAfterClose_;
  dispatcher_.PostFrames(
      1,
      [this, rewardLate] {
        onRewardedClosed.Invoke(showInfo_);
        if (rewardLate) {
          // Posted from within the close callback, so the late reward comes after the closed
          // event, in a later frame.
          dispatcher_.PostFrames(
              1, [this] { onRewardedRewarded.Invoke(placement_, showInfo_); },
              "mediation: late reward");
        }
        ScheduleLoad(Config().videoLoadSeconds);
      },
      "mediation: close");
  return true;
}

void AdMediation::PressAd() {
  if (!IsShowing()) return;
  dispatcher_.PostFrames(
      1, [this] { onRewardedClicked.Invoke(placement_, showInfo_); }, "mediation: clicked");
}

// Leaves phase_ alone, so a show refused because another video is running does not disturb that
// video. The ad info is built afresh because showInfo_ belongs to the last accepted show.
void AdMediation::FailShow(int code, std::string description) {
  Engine::Log::Info("AdMediation: show failed ({} {})", code, description);
  dispatcher_.PostFrames(
      1,
      [this, code, description = std::move(description)] {
        onRewardedShowFailed.Invoke(AdError{code, description}, MakeAdInfo());
      },
      "mediation: show failed");
}

void AdMediation::DeliverImpression(const ImpressionData& data) {
  std::vector<Param> params{{"ad_unit", data.adUnit},
                            {"ad_network", data.adNetwork},
                            {"instance_name", data.instanceName},
                            {"instance_id", data.instanceId},
                            {"placement", data.placement},
                            {"country", data.country},
                            {"precision", data.precision}};
  if (data.revenue) params.push_back({"revenue", *data.revenue});
  impressions_.Append("impression", std::move(params));
  onImpressionDataReady.Invoke(data);
}

void AdMediation::SimulateImpression(ImpressionData data) {
  simulated_.push_back(std::move(data));
  dispatcher_.PostFrames(
      1,
      [this] {
        // Each posted callback takes the oldest queued impression, so several simulated in one
        // frame are delivered one by one in the order they were queued.
        const ImpressionData data = std::move(simulated_.front());
        simulated_.erase(simulated_.begin());
        DeliverImpression(data);
      },
      "mediation: impression");
}

// Taking a video away works at once, with the event posted. Making one available waits for the
// next frame, where SetAvailable stays silent if a load has finished in the meantime.
void AdMediation::ForceAvailability(bool available) {
  if (!available) {
    if (!available_) return;
    available_ = false;
    dispatcher_.PostFrames(
        1, [this] { onRewardedUnavailable.Invoke(); }, "mediation: unavailable");
    return;
  }
  dispatcher_.PostFrames(
      1, [this] { SetAvailable(true); }, "mediation: forced load");
}

}  // namespace Sdk
