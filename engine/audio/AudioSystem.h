#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Engine {

class AudioSource;

/// Plays the audio sources of one World and mixes them for an output device.
///
/// Clock: exactly one driver moves the playheads. Headless (the default), Update moves them by
/// the frame's real seconds, so clips end on time without a device. When a device is attached
/// (SetDeviceDriven(true)), Mix moves them by the frames it renders and Update only copies the
/// sources' settings for the mixer. Mix always renders from the playheads and moves them on, so
/// calling it in a headless run also advances them, as a device would.
///
/// Threading: the desktop device calls Mix from its own thread. One mutex is held by Mix and by
/// every main-thread call that touches playback state (Update, AudioSource Play / PlayDelayed /
/// Stop / IsPlaying / Time, source registration). Mix reads only that state and the settings
/// Update last copied, never the sources' public fields.
class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Copies source settings and, when no device drives the clock, advances playing sources by
  /// `realSeconds`. Called by the World every frame after LateUpdate.
  void Update(float realSeconds);
  /// Writes `frames` frames of interleaved output (`channels` 1 or 2, at `sampleRate` Hz) into
  /// `out`: the playing sources summed with volume and loop, resampled linearly, scaled by the
  /// listener volume, then limited so that no sample reaches full scale; silence while paused.
  /// Output whose peaks stay under LIMIT_THRESHOLD (with the limiter at rest) is untouched.
  void Mix(float* out, int frames, int sampleRate, int channels = 1);

  /// The limiter turns the mix down when a frame's peak would pass this level ...
  static constexpr float LIMIT_THRESHOLD = 0.9f;
  /// ... within this many seconds, and back up to unity gain over this many.
  static constexpr float LIMIT_ATTACK_SECONDS = 0.001f;
  static constexpr float LIMIT_RELEASE_SECONDS = 0.05f;
  /// What the attack lets through above the threshold is bent softly towards this ceiling.
  static constexpr float LIMIT_CEILING = 0.98f;
  /// The limiter's gain now (1: at rest).
  [[nodiscard]] float LimiterGain() const noexcept { return static_cast<float>(limiterGain_); }

  /// Frames Mix has written since this system was made, paused or silent ones included: with a
  /// device, the position in its output stream (a recording of it) of the next frame to be
  /// mixed. Safe to read from any thread.
  [[nodiscard]] std::uint64_t MixedFrames() const noexcept {
    return mixedFrames_.load(std::memory_order_relaxed);
  }

  /// Scales everything heard, 0..1.
  void SetListenerVolume(float volume) noexcept { listenerVolume_ = volume; }
  [[nodiscard]] float ListenerVolume() const noexcept { return listenerVolume_; }
  /// Pausing freezes every playhead and wait and silences the output.
  void SetPaused(bool paused) noexcept { paused_ = paused; }
  [[nodiscard]] bool Paused() const noexcept { return paused_; }
  /// A device calls Mix and is the clock; set by the desktop back end when it opens one.
  void SetDeviceDriven(bool driven) noexcept { deviceDriven_ = driven; }
  [[nodiscard]] bool DeviceDriven() const noexcept { return deviceDriven_; }

  /// Sources active and enabled, playing or not.
  [[nodiscard]] std::size_t SourceCount() const noexcept { return sources_.size(); }
  /// Sources playing or waiting to play.
  [[nodiscard]] std::size_t PlayingCount() const noexcept;
  /// Stops every source.
  void StopAll();

  // Used by AudioSource when it is enabled and disabled.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  /// The lock of the playback state (recursive: Update asks the sources while holding it).
  [[nodiscard]] std::recursive_mutex& Mutex() noexcept { return mutex_; }

 private:
  /// Scales a mixed buffer by `gain` and limits it in place.
  void Limit(float* out, int frames, int sampleRate, int channels, float gain) noexcept;
  /// Passes |x| <= LIMIT_THRESHOLD unchanged and bends the rest below LIMIT_CEILING.
  [[nodiscard]] static float SoftClip(float x) noexcept;

  mutable std::recursive_mutex mutex_;
  std::vector<AudioSource*> sources_;
  float listenerVolume_ = 1.0f;
  // Only Mix reads and writes it, under the mutex.
  double limiterGain_ = 1.0;
  std::atomic<std::uint64_t> mixedFrames_{0};
  bool paused_ = false;
  bool deviceDriven_ = false;
};

}  // namespace Engine
