/*
 * Builds mono clips from an oscillator or seeded noise, reshapes clips in place, mixes two into a
 * new one and measures how far two differ. The generators take their length from FrameCount, and
 * the oscillator feeds a running phase to WaveAt. The envelope, filter and normalizer overwrite
 * the interleaved samples, so the order in which they are applied changes the result. Mix reads
 * both inputs through SampleAt, which answers silence outside a clip.
 */
#pragma once

// The sound building blocks written the plain way: one std::sin per sample, one std::pow per
// enveloped sample, every mixed sample read through an interpolating lookup. The engine's fast
// versions must stay within SAMPLE_TOLERANCE of these on every sample.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Random.h"

namespace TestSupport::ReferenceSynth {

using Engine::AudioClip;
using Engine::Wave;

// An absolute bound: floats just below 1 lie about 6e-8 apart, so this allows some rounding but no
// audible difference.
inline constexpr float SAMPLE_TOLERANCE = 1e-6f;

inline std::size_t FrameCount(float seconds, int sampleRate) {
  // The negated test also turns a NaN length into 0 frames. Otherwise the length rounds to the
  // nearest frame: 0.25 s at 11025 Hz is 2756.25, so 2756.
  if (!(seconds > 0.0f) || sampleRate <= 0) return 0;
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// The phase counts cycles and must lie in [0, 1). The triangle starts at -1, crosses 0 at 0.25,
// peaks at 0.5 and falls back.
inline float WaveAt(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Wave::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Wave::Saw:
      return static_cast<float>(2.0 * phase - 1.0);
  }
  return 0.0f;
}

inline AudioClip Oscillator(std::string name, float seconds, float startFrequency,
                            float endFrequency, Wave wave, float amplitude,
                            int sampleRate = AudioClip::DEFAULT_SAMPLE_RATE) {
  AudioClip clip{std::move(name), sampleRate, 1, {}};
  const std::size_t frames = FrameCount(seconds, sampleRate);
  clip.samples.resize(frames);
  double phase = 0.0;
  for (std::size_t i = 0; i < frames; ++i) {
    // Dividing by frames - 1 makes the last frame reach endFrequency exactly; a single frame would
    // divide by zero, so it takes startFrequency.
    const double t = frames > 1 ? static_cast<double>(i) / static_cast<double>(frames - 1) : 0.0;
    const double frequency = startFrequency + (endFrequency - startFrequency) * t;
    clip.samples[i] = amplitude * WaveAt(wave, phase);
    // Adding up the phase keeps the wave continuous while the frequency sweeps. The sample is
    // written first, so every clip starts at phase 0.
    phase += frequency / sampleRate;
    phase -= std::floor(phase);
  }
  return clip;
}

inline AudioClip Noise(std::string name, float seconds, float amplitude, std::uint32_t seed,
                       int sampleRate = AudioClip::DEFAULT_SAMPLE_RATE) {
  AudioClip clip{std::move(name), sampleRate, 1, {}};
  clip.samples.resize(FrameCount(seconds, sampleRate));
  // One draw per sample, in order, so the samples depend on the seed alone.
  Engine::Random rng(seed);
  for (float& s : clip.samples)
    s = amplitude * (rng.Value() * 2.0f - 1.0f);
  return clip;
}

inline void ApplyEnvelope(AudioClip& clip, float attackSeconds, float decaySeconds,
                          float curve = 1.0f) {
  const int frames = clip.Frames();
  // Ramp lengths in frames. A negative time becomes 0, which switches that ramp off and keeps its
  // division from running.
  const double attack = std::max(0.0, static_cast<double>(attackSeconds) * clip.sampleRate);
  const double decay = std::max(0.0, static_cast<double>(decaySeconds) * clip.sampleRate);
  const double exponent = curve > 0.0f ? curve : 1.0;
  for (int i = 0; i < frames; ++i) {
    double gain = 1.0;
    // With a 4-frame attack and curve 1 the gains are 0, 0.25, 0.5, 0.75, then 1; curve 2 squares
    // them.
    if (i < attack) gain = std::min(gain, std::pow(i / attack, exponent));
    const double fromEnd = frames - 1 - i;
    // The last frame has fromEnd 0, so any decay ends in silence. Where the ramps overlap, the
    // smaller gain wins.
    if (fromEnd < decay) gain = std::min(gain, std::pow(fromEnd / decay, exponent));
    for (int ch = 0; ch < clip.channels; ++ch) {
      clip.samples[static_cast<std::size_t>(i * clip.channels + ch)] *= static_cast<float>(gain);
    }
  }
}

inline void LowPass(AudioClip& clip, float cutoffFrequency) {
  if (!(cutoffFrequency > 0.0f) || clip.sampleRate <= 0 || clip.channels <= 0) return;
  const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffFrequency);
  const double dt = 1.0 / clip.sampleRate;
  // The share of the gap to the input closed per frame. At 0.5, a constant input of 1 gives 0.5,
  // 0.75, 0.875.
  const float alpha = static_cast<float>(dt / (rc + dt));
  const int frames = clip.Frames();
  for (int ch = 0; ch < clip.channels; ++ch) {
    // Each channel filters its own history, starting from silence.
    float state = 0.0f;
    for (int i = 0; i < frames; ++i) {
      float& s = clip.samples[static_cast<std::size_t>(i * clip.channels + ch)];
      state += alpha * (s - state);
      s = state;
    }
  }
}

inline void Normalize(AudioClip& clip, float peak) {
  float loudest = 0.0f;
  for (const float s : clip.samples)
    loudest = std::max(loudest, std::abs(s));
  // A silent or empty clip stays as it is, since the gain would divide by zero.
  if (loudest <= 0.0f) return;
  const float gain = peak / loudest;
  for (float& s : clip.samples)
    s *= gain;
}

inline float SampleAt(const AudioClip& clip, double frame, int channel) {
  const int frames = clip.Frames();
  // Negative positions must be caught before the cast, which would truncate -0.5 to frame 0.
  if (frames == 0 || frame < 0.0) return 0.0f;
  const int index = static_cast<int>(frame);
  if (index >= frames) return 0.0f;
  // Clamping lets a mono clip answer for every channel asked of it.
  const int ch = std::clamp(channel, 0, clip.channels - 1);
  const float a = clip.samples[static_cast<std::size_t>(index * clip.channels + ch)];
  const int next = index + 1;
  if (next >= frames) return a;
  const float b = clip.samples[static_cast<std::size_t>(next * clip.channels + ch)];
  const float t = static_cast<float>(frame - static_cast<double>(index));
  return a + (b - a) * t;
}

inline AudioClip Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainA = 1.0f,
                     float gainB = 1.0f, float offsetSeconds = 0.0f) {
  const int rate = a.sampleRate > 0 ? a.sampleRate : b.sampleRate;
  const int channels = std::max(1, a.channels);
  AudioClip out{std::move(name), rate, channels, {}};
  if (rate <= 0 || b.sampleRate <= 0) return out;
  const double offset = std::max(0.0, std::round(static_cast<double>(offsetSeconds) * rate));
  // Frames of b per output frame: 22050 Hz into 44100 Hz gives 0.5, so 100 frames of b fill 200.
  const double bStep = static_cast<double>(b.sampleRate) / rate;
  const double bFrames = b.Frames() / bStep;
  // The small subtraction stops a rounding error just above a whole number from adding a frame.
  const int frames = std::max(a.Frames(), static_cast<int>(std::ceil(offset + bFrames - 1e-9)));
  out.samples.assign(static_cast<std::size_t>(frames) * channels, 0.0f);
  for (int i = 0; i < frames; ++i) {
    const double bFrame = (i - offset) * bStep;
    for (int ch = 0; ch < channels; ++ch) {
      float s = gainA * SampleAt(a, i, ch);
      // Stereo into mono averages both sides; reading channel ch alone would drop the right one.
      if (channels == 1 && b.channels == 2) {
        s += gainB * 0.5f * (SampleAt(b, bFrame, 0) + SampleAt(b, bFrame, 1));
      } else {
        s += gainB * SampleAt(b, bFrame, ch);
      }
      out.samples[static_cast<std::size_t>(i * channels + ch)] = std::clamp(s, -1.0f, 1.0f);
    }
  }
  return out;
}

/// The largest difference between two clips' samples, or infinity when their shapes differ.
inline float MaxDifference(const AudioClip& a, const AudioClip& b) {
  if (a.sampleRate != b.sampleRate || a.channels != b.channels ||
      a.samples.size() != b.samples.size()) {
    return INFINITY;
  }
  float worst = 0.0f;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const float difference = std::abs(a.samples[i] - b.samples[i]);
    // std::max would keep the old value when compared with NaN and so hide it.
    if (std::isnan(difference)) return INFINITY;
    worst = std::max(worst, difference);
  }
  return worst;
}

}  // namespace TestSupport::ReferenceSynth
