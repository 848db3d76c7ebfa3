#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// Frame times summed in floats land a hair short of or past a boundary; these keep a clip or a
// wait from running one frame late or short because of it.
constexpr double END_TOLERANCE_FRAMES = 1e-3;
constexpr double DELAY_TOLERANCE_SECONDS = 1e-6;

// Holds the World's audio lock while the main thread touches playback state that the device
// thread's Mix reads and moves (no lock is needed while the source is not registered).
class PlaybackLock {
 public:
  explicit PlaybackLock(AudioSystem* system) : system_(system) {
    if (system_) system_->Mutex().lock();
  }
  ~PlaybackLock() {
    if (system_) system_->Mutex().unlock();
  }
  PlaybackLock(const PlaybackLock&) = delete;
  PlaybackLock& operator=(const PlaybackLock&) = delete;

 private:
  AudioSystem* system_;
};

}  // namespace

AudioSource::~AudioSource() {
  if (system_) system_->Unregister(*this);
}

void AudioSource::Play() {
  Begin(0.0f);
}

void AudioSource::PlayDelayed(float seconds) {
  Begin(seconds > 0.0f ? seconds : 0.0f);
}

void AudioSource::Stop() {
  const PlaybackLock lock(system_);
  EndPlayback();
}

bool AudioSource::IsPlaying() const noexcept {
  const PlaybackLock lock(system_);
  return waiting_ || playing_;
}

float AudioSource::Time() const noexcept {
  const PlaybackLock lock(system_);
  if (!playing_ || !current_) return 0.0f;
  return static_cast<float>(position_ / current_->sampleRate);
}

void AudioSource::OnEnable() {
  system_ = &GetGameObject().GetWorld().Audio();
  system_->Register(*this);
}

void AudioSource::OnDisable() {
  {
    const PlaybackLock lock(system_);
    EndPlayback();
  }
  if (system_) system_->Unregister(*this);
  system_ = nullptr;
}

void AudioSource::Begin(float delaySeconds) {
  const PlaybackLock lock(system_);
  EndPlayback();
  if (!system_) {
    Log::Warning("AudioSource on '{}': cannot play while inactive or disabled", Name());
    return;
  }
  if (!clip || clip->Frames() == 0 || clip->sampleRate <= 0) {
    Log::Warning("AudioSource on '{}': no clip to play, or the clip is empty", Name());
    return;
  }
  current_ = clip;
  Snapshot();
  position_ = 0.0;
  delay_ = delaySeconds;
  waiting_ = delaySeconds > 0.0f;
  playing_ = !waiting_;
  startFrame_ = GetGameObject().GetWorld().GetTime().frameCount;
}

void AudioSource::Snapshot() noexcept {
  gain_ = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  // Written so that a NaN pitch reads as 0 too: a negative playhead would read before the clip.
  rate_ = pitch > 0.0f ? pitch : 0.0f;
  looping_ = loop;
}

void AudioSource::EndPlayback() noexcept {
  waiting_ = false;
  playing_ = false;
  position_ = 0.0;
  delay_ = 0.0;
  current_.reset();
}

void AudioSource::Advance(double seconds) noexcept {
  if (waiting_) {
    delay_ -= seconds;
    if (delay_ > DELAY_TOLERANCE_SECONDS) return;
    seconds = std::max(0.0, -delay_);
    delay_ = 0.0;
    waiting_ = false;
    playing_ = true;
  }
  if (!playing_) return;
  const double end = current_->Frames();
  position_ += seconds * current_->sampleRate * rate_;
  if (position_ + END_TOLERANCE_FRAMES >= end) {
    if (looping_) {
      position_ = std::fmod(position_, end);
    } else {
      EndPlayback();
    }
  }
}

void AudioSource::MixInto(float* out, int frames, int sampleRate, int channels) noexcept {
  int first = 0;
  if (waiting_) {
    const double buffer = static_cast<double>(frames) / sampleRate;
    if (delay_ - buffer > DELAY_TOLERANCE_SECONDS) {
      delay_ -= buffer;
      return;
    }
    const double delayFrames = delay_ * sampleRate;
    first = delay_ > DELAY_TOLERANCE_SECONDS ? static_cast<int>(std::ceil(delayFrames)) : 0;
    first = std::min(first, frames);
    delay_ = 0.0;
    waiting_ = false;
    playing_ = true;
  }
  if (!playing_) return;
  const AudioClip& c = *current_;
  const double end = c.Frames();
  const double step = static_cast<double>(c.sampleRate) * rate_ / sampleRate;
  for (int i = first; i < frames; ++i) {
    if (position_ >= end) {
      if (!looping_) {
        EndPlayback();
        return;
      }
      position_ = std::fmod(position_, end);
    }
    if (gain_ > 0.0f) {
      float* frame = out + static_cast<std::ptrdiff_t>(i) * channels;
      if (channels == 1 && c.channels == 2) {
        frame[0] += gain_ * 0.5f *
                    (c.SampleAt(position_, 0, looping_) + c.SampleAt(position_, 1, looping_));
      } else {
        for (int ch = 0; ch < channels; ++ch)
          frame[ch] += gain_ * c.SampleAt(position_, ch, looping_);
      }
    }
    position_ += step;
  }
  // The same end rule as Advance, so IsPlaying reads alike under either clock.
  if (position_ + END_TOLERANCE_FRAMES >= end) {
    if (looping_) {
      position_ = std::fmod(position_, end);
    } else {
      EndPlayback();
    }
  }
}

}  // namespace Engine
