/*
 * Measures a clip and reads between its interleaved samples; Frames gives 0 without channels,
 * which makes such a clip silent and zero seconds long.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace Engine {

int AudioClip::Frames() const noexcept {
  return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
}

float AudioClip::Length() const noexcept {
  return sampleRate > 0 ? static_cast<float>(Frames()) / static_cast<float>(sampleRate) : 0.0f;
}

float AudioClip::SampleAt(double frame, int channel, bool wrap) const noexcept {
  const int frames = Frames();
  if (frames == 0 || frame < 0.0) return 0.0f;
  const int index = static_cast<int>(frame);
  if (index >= frames) return 0.0f;
  const int ch = std::clamp(channel, 0, channels - 1);
  const float a = samples[static_cast<std::size_t>(index * channels + ch)];
  int next = index + 1;
  if (next >= frames) {
    // Without wrapping, the last frame holds its value until the clip ends.
    if (!wrap) return a;
    next = 0;
  }
  const float b = samples[static_cast<std::size_t>(next * channels + ch)];
  const float t = static_cast<float>(frame - static_cast<double>(index));
  // Frame 2.25 lies a quarter of the way from sample 2 to sample 3.
  return a + (b - a) * t;
}

}  // namespace Engine
