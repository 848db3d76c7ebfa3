#pragma once

#include <string>
#include <vector>

namespace Engine {

/// A sound as PCM samples in [-1, 1], interleaved by channel. Clips are shared read-only
/// (`std::shared_ptr<const AudioClip>`) once made.
struct AudioClip {
  static constexpr int DEFAULT_SAMPLE_RATE = 44100;

  std::string name;
  /// Frames per second.
  int sampleRate = DEFAULT_SAMPLE_RATE;
  /// 1 (mono) or 2 (stereo).
  int channels = 1;
  std::vector<float> samples;

  /// Samples per channel.
  [[nodiscard]] int Frames() const noexcept;
  /// Seconds of playback at pitch 1.
  [[nodiscard]] float Length() const noexcept;
  /// The sample of `channel` at a fractional frame, linearly interpolated (the last frame blends
  /// into the first when `wrap`); silence outside the clip. A mono clip answers every channel.
  [[nodiscard]] float SampleAt(double frame, int channel, bool wrap) const noexcept;
};

}  // namespace Engine
