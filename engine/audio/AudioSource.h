#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace Engine {

struct AudioClip;
class AudioSystem;

/// Plays a clip on its object. Takes part in the World's audio while it is active and enabled;
/// disabling or destroying it stops it. Playheads are advanced by the AudioSystem (the clock in
/// headless runs, the device through Mix in windowed ones).
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  /// The clip that Play starts; changing it does not affect a sound already playing.
  std::shared_ptr<const AudioClip> clip;
  /// Loudness, 0..1 (clamped when mixed).
  float volume = 1.0f;
  /// Playback speed: 2 plays twice as fast and an octave higher; below 0 counts as 0.
  float pitch = 1.0f;
  /// Start again from the beginning at the end of the clip, until stopped.
  bool loop = false;
  /// Keeps playing (time runs on) but is not heard.
  bool mute = false;

  /// Starts the clip from the beginning (restarting it when already playing). Refused with a
  /// warning when there is no clip or the source is not active and enabled.
  void Play();
  /// Starts the clip after `seconds` of real time; IsPlaying holds while it waits.
  void PlayDelayed(float seconds);
  void Stop();
  /// Waiting to start, or the playhead within the clip, or looping.
  [[nodiscard]] bool IsPlaying() const noexcept;
  /// Playhead in seconds of the clip (0 while waiting or stopped).
  [[nodiscard]] float Time() const noexcept;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;

  void Begin(float delaySeconds);
  /// Copies the settings the mixer reads (main thread; see AudioSystem on threading).
  void Snapshot() noexcept;
  /// Moves the playhead (and the wait) on by `seconds` of real time.
  void Advance(double seconds) noexcept;
  /// Adds `frames` frames of this source to `out`, advancing it like Advance would.
  void MixInto(float* out, int frames, int sampleRate, int channels) noexcept;
  void EndPlayback() noexcept;

  AudioSystem* system_ = nullptr;
  // The clip being played and the mixer's copy of the settings.
  std::shared_ptr<const AudioClip> current_;
  double position_ = 0.0;  // frames of current_
  double delay_ = 0.0;     // real seconds still to wait
  std::int64_t startFrame_ = -1;
  float gain_ = 1.0f;
  float rate_ = 1.0f;
  bool looping_ = false;
  bool waiting_ = false;
  bool playing_ = false;
};

}  // namespace Engine
