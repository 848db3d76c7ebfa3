#pragma once

#include <cstddef>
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
  /// listener volume and clamped to [-1, 1]; silence while paused.
  void Mix(float* out, int frames, int sampleRate, int channels = 1);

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
  mutable std::recursive_mutex mutex_;
  std::vector<AudioSource*> sources_;
  float listenerVolume_ = 1.0f;
  bool paused_ = false;
  bool deviceDriven_ = false;
};

}  // namespace Engine
