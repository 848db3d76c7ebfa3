#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "engine/core/Random.h"

namespace Engine {
namespace {

std::size_t FrameCount(float seconds, int sampleRate) {
  if (!(seconds > 0.0f) || sampleRate <= 0) return 0;
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

// Runs `body(first, run)` over [0, count) in runs of BLOCK indices and a tail of single ones;
// `run()` is a constant. A body that reads its run, works on a local array and only then stores
// it is turned into vector instructions by the compiler, which plain loops over samples are not
// at the build's optimisation level.
constexpr std::size_t BLOCK = 8;

template <typename Body>
void InBlocks(std::size_t count, Body body) {
  std::size_t i = 0;
  for (; i + BLOCK <= count; i += BLOCK)
    body(i, std::integral_constant<std::size_t, BLOCK>{});
  for (; i < count; ++i)
    body(i, std::integral_constant<std::size_t, 1>{});
}

// sin(2 pi phase) for a phase in [0, 1]: folded onto [-1/4, 1/4] of a turn and summed as the
// Taylor series up to the 13th power, which stays within 1e-9 of std::sin there at a fraction of
// its cost (the synthesis runs it for every sample of every sine at start-up).
inline double SineOfTurn(double phase) {
  const double r = phase < 0.25 ? phase : (phase < 0.75 ? 0.5 - phase : phase - 1.0);
  const double x = 2.0 * std::numbers::pi * r;
  const double x2 = x * x;
  return x * (1.0 + x2 * (-1.0 / 6.0 +
                          x2 * (1.0 / 120.0 +
                                x2 * (-1.0 / 5040.0 +
                                      x2 * (1.0 / 362880.0 + x2 * (-1.0 / 39916800.0 +
                                                                   x2 * (1.0 / 6227020800.0)))))));
}

// One period of the wave at phase in [0, 1).
template <Wave W>
float WaveAt(double phase) {
  if constexpr (W == Wave::Sine) return static_cast<float>(SineOfTurn(phase));
  if constexpr (W == Wave::Square) return phase < 0.5 ? 1.0f : -1.0f;
  if constexpr (W == Wave::Triangle) {
    return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
  }
  if constexpr (W == Wave::Saw) return static_cast<float>(2.0 * phase - 1.0);
  return 0.0f;
}

template <Wave W>
void FillWave(std::vector<float>& samples, float startFrequency, float endFrequency,
              float amplitude, int sampleRate) {
  const std::size_t frames = samples.size();
  // Phase is accumulated so that a changing frequency glides without clicks.
  double phase = 0.0;
  if (startFrequency == endFrequency && std::isfinite(startFrequency)) {
    // A steady tone: the glide below adds exactly zero to its frequency.
    const double step = static_cast<double>(startFrequency) / sampleRate;
    if (step >= 0.0 && step < 1.0) {
      // The phase stays in [0, 1), so one step past 1 is undone by subtracting 1, which is what
      // subtracting its floor gives.
      for (std::size_t i = 0; i < frames; ++i) {
        samples[i] = amplitude * WaveAt<W>(phase);
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
      }
      return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
      samples[i] = amplitude * WaveAt<W>(phase);
      phase += step;
      if (phase >= 1.0 || phase < 0.0) phase -= std::floor(phase);
    }
    return;
  }
  // The first frame is at t = 0 whatever the length.
  const double lastFrame = static_cast<double>(frames > 1 ? frames - 1 : 1);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / lastFrame;
    const double frequency = startFrequency + (endFrequency - startFrequency) * t;
    samples[i] = amplitude * WaveAt<W>(phase);
    phase += frequency / sampleRate;
    // The same as subtracting floor(phase) always, without the call for the usual steps.
    if (phase >= 1.0 || phase < 0.0) phase -= std::floor(phase);
  }
}

AudioClip Oscillator(std::string name, float seconds, float startFrequency, float endFrequency,
                     Wave wave, float amplitude, int sampleRate) {
  AudioClip clip{std::move(name), sampleRate, 1, {}};
  clip.samples.resize(FrameCount(seconds, sampleRate));
  switch (wave) {
    case Wave::Sine:
      FillWave<Wave::Sine>(clip.samples, startFrequency, endFrequency, amplitude, sampleRate);
      break;
    case Wave::Square:
      FillWave<Wave::Square>(clip.samples, startFrequency, endFrequency, amplitude, sampleRate);
      break;
    case Wave::Triangle:
      FillWave<Wave::Triangle>(clip.samples, startFrequency, endFrequency, amplitude, sampleRate);
      break;
    case Wave::Saw:
      FillWave<Wave::Saw>(clip.samples, startFrequency, endFrequency, amplitude, sampleRate);
      break;
  }
  return clip;
}

// The fades of ApplyEnvelope with the ramp's exponent fixed: `Shape` maps a ramp position in
// [0, 1) to its gain. Frames between the fades keep gain 1 and are skipped.
template <int CHANNELS, typename Shape>
void Fade(AudioClip& clip, double attack, double decay, Shape shape) {
  const int frames = clip.Frames();
  const int channels = CHANNELS > 0 ? CHANNELS : clip.channels;
  // Frame i lies in the attack when i < attack, that is i < ceil(attack); it lies in the decay
  // when its distance from the last frame is below decay, that is below ceil(decay). Frames in
  // neither keep gain 1 and are not touched.
  const int attackFrames = static_cast<int>(std::min<double>(frames, std::ceil(attack)));
  const int decayStart = frames - static_cast<int>(std::min<double>(frames, std::ceil(decay)));
  const auto scale = [&](int i, double gain) {
    for (int ch = 0; ch < channels; ++ch) {
      clip.samples[static_cast<std::size_t>(i * channels + ch)] *= static_cast<float>(gain);
    }
  };
  for (int i = 0; i < attackFrames; ++i) {
    double gain = std::min(1.0, shape(i / attack));
    if (i >= decayStart) gain = std::min(gain, shape((frames - 1 - i) / decay));
    scale(i, gain);
  }
  // The long fade-out multiplies by the reciprocal instead of dividing each frame (a difference
  // in the last bit of a double).
  const double perDecayFrame = 1.0 / decay;
  for (int i = std::max(attackFrames, decayStart); i < frames; ++i)
    scale(i, std::min(1.0, shape((frames - 1 - i) * perDecayFrame)));
}

template <typename Shape>
void FadeClip(AudioClip& clip, double attack, double decay, Shape shape) {
  if (clip.channels == 1) {
    Fade<1>(clip, attack, decay, shape);
  } else {
    Fade<0>(clip, attack, decay, shape);
  }
}

// out[offset...] += gainB * b, for a b at out's rate: its frames land on whole frames of out, so
// they are read by index (what interpolating at a whole frame gives). A stereo b mixed into mono
// is averaged; a mono one feeds every channel.
void AddAligned(std::vector<float>& out, int channels, const AudioClip& b, float gainB,
                std::size_t offsetFrames) {
  const std::size_t bFrames = static_cast<std::size_t>(b.Frames());
  float* to = out.data() + offsetFrames * static_cast<std::size_t>(channels);
  const float* from = b.samples.data();
  if (channels == 1 && b.channels == 1) {
    InBlocks(bFrames, [to, from, gainB](std::size_t first, auto run) {
      std::array<float, run()> sum{};
      for (std::size_t k = 0; k < run(); ++k)
        sum[k] = to[first + k] + gainB * from[first + k];
      std::copy(sum.begin(), sum.end(), to + first);
    });
  } else if (channels == 1 && b.channels == 2) {
    for (std::size_t j = 0; j < bFrames; ++j)
      to[j] += gainB * 0.5f * (from[2 * j] + from[2 * j + 1]);
  } else {
    const auto bChannels = static_cast<std::size_t>(b.channels);
    for (std::size_t j = 0; j < bFrames; ++j) {
      for (std::size_t ch = 0; ch < static_cast<std::size_t>(channels); ++ch) {
        to[j * channels + ch] += gainB * from[j * bChannels + std::min(ch, bChannels - 1)];
      }
    }
  }
}

// Clamps [from, to) to [-1, 1] (a NaN stays NaN, as with std::clamp).
void Clamp(float* from, float* to) {
  InBlocks(static_cast<std::size_t>(to - from), [from](std::size_t first, auto run) {
    std::array<float, run()> clamped{};
    for (std::size_t k = 0; k < run(); ++k)
      clamped[k] = std::min(std::max(from[first + k], -1.0f), 1.0f);
    std::copy(clamped.begin(), clamped.end(), from + first);
  });
}

}  // namespace

AudioClip AudioSynth::MakeTone(std::string name, float seconds, float frequency, Wave wave,
                               float amplitude, int sampleRate) {
  return Oscillator(std::move(name), seconds, frequency, frequency, wave, amplitude, sampleRate);
}

AudioClip AudioSynth::MakeSweep(std::string name, float seconds, float startFrequency,
                                float endFrequency, Wave wave, float amplitude, int sampleRate) {
  return Oscillator(std::move(name), seconds, startFrequency, endFrequency, wave, amplitude,
                    sampleRate);
}

AudioClip AudioSynth::MakeNoise(std::string name, float seconds, float amplitude,
                                std::uint32_t seed, int sampleRate) {
  AudioClip clip{std::move(name), sampleRate, 1, {}};
  clip.samples.resize(FrameCount(seconds, sampleRate));
  Random rng(seed);
  for (float& s : clip.samples)
    s = amplitude * (rng.Value() * 2.0f - 1.0f);
  return clip;
}

void AudioSynth::ApplyEnvelope(AudioClip& clip, float attackSeconds, float decaySeconds,
                               float curve) {
  const double attack = std::max(0.0, static_cast<double>(attackSeconds) * clip.sampleRate);
  const double decay = std::max(0.0, static_cast<double>(decaySeconds) * clip.sampleRate);
  const double exponent = curve > 0.0f ? curve : 1.0;
  // The game's curves as products (within a few units of the last place of std::pow).
  if (exponent == 1.0) {
    FadeClip(clip, attack, decay, [](double x) { return x; });
  } else if (exponent == 2.0) {
    FadeClip(clip, attack, decay, [](double x) { return x * x; });
  } else if (exponent == 1.5) {
    FadeClip(clip, attack, decay, [](double x) { return x * std::sqrt(x); });
  } else {
    FadeClip(clip, attack, decay, [exponent](double x) { return std::pow(x, exponent); });
  }
}

void AudioSynth::LowPass(AudioClip& clip, float cutoffFrequency) {
  if (!(cutoffFrequency > 0.0f) || clip.sampleRate <= 0 || clip.channels <= 0) return;
  const double rc = 1.0 / (2.0 * std::numbers::pi * cutoffFrequency);
  const double dt = 1.0 / clip.sampleRate;
  const float alpha = static_cast<float>(dt / (rc + dt));
  const int frames = clip.Frames();
  for (int ch = 0; ch < clip.channels; ++ch) {
    float state = 0.0f;
    for (int i = 0; i < frames; ++i) {
      float& s = clip.samples[static_cast<std::size_t>(i * clip.channels + ch)];
      state += alpha * (s - state);
      s = state;
    }
  }
}

void AudioSynth::Normalize(AudioClip& clip, float peak) {
  // The maximum does not depend on the order its samples are visited in.
  std::array<float, BLOCK> loudestOfLane{};
  const float* samples = clip.samples.data();
  InBlocks(clip.samples.size(), [&loudestOfLane, samples](std::size_t first, auto run) {
    for (std::size_t k = 0; k < run(); ++k)
      loudestOfLane[k] = std::max(loudestOfLane[k], std::abs(samples[first + k]));
  });
  const float loudest = *std::max_element(loudestOfLane.begin(), loudestOfLane.end());
  if (loudest <= 0.0f) return;
  const float gain = peak / loudest;
  float* scaled = clip.samples.data();
  InBlocks(clip.samples.size(), [scaled, gain](std::size_t first, auto run) {
    std::array<float, run()> out{};
    for (std::size_t k = 0; k < run(); ++k)
      out[k] = scaled[first + k] * gain;
    std::copy(out.begin(), out.end(), scaled + first);
  });
}

AudioClip AudioSynth::Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainA,
                          float gainB, float offsetSeconds) {
  const int rate = a.sampleRate > 0 ? a.sampleRate : b.sampleRate;
  const int channels = std::max(1, a.channels);
  AudioClip out{std::move(name), rate, channels, {}};
  if (rate <= 0 || b.sampleRate <= 0) return out;
  // b starts on a whole frame, so its samples are not smeared when the rates match.
  const double offset = std::max(0.0, std::round(static_cast<double>(offsetSeconds) * rate));
  const double bStep = static_cast<double>(b.sampleRate) / rate;
  const double bFrames = b.Frames() / bStep;
  const int frames = std::max(a.Frames(), static_cast<int>(std::ceil(offset + bFrames - 1e-9)));
  out.samples.assign(static_cast<std::size_t>(frames) * channels, 0.0f);
  if (b.sampleRate == rate) {
    // a has out's channels whenever it has frames, so its samples line up one for one.
    const std::size_t aSamples = static_cast<std::size_t>(a.Frames()) * channels;
    float* to = out.samples.data();
    const float* from = a.samples.data();
    InBlocks(aSamples, [to, from, gainA](std::size_t first, auto run) {
      std::array<float, run()> scaled{};
      for (std::size_t k = 0; k < run(); ++k)
        scaled[k] = gainA * from[first + k];
      std::copy(scaled.begin(), scaled.end(), to + first);
    });
    AddAligned(out.samples, channels, b, gainB, static_cast<std::size_t>(offset));
    Clamp(out.samples.data(), out.samples.data() + out.samples.size());
    return out;
  }
  for (int i = 0; i < frames; ++i) {
    const double bFrame = (i - offset) * bStep;
    for (int ch = 0; ch < channels; ++ch) {
      float s = gainA * a.SampleAt(i, ch, false);
      // A stereo clip mixed into mono is averaged; a mono one feeds every channel.
      if (channels == 1 && b.channels == 2) {
        s += gainB * 0.5f * (b.SampleAt(bFrame, 0, false) + b.SampleAt(bFrame, 1, false));
      } else {
        s += gainB * b.SampleAt(bFrame, ch, false);
      }
      out.samples[static_cast<std::size_t>(i * channels + ch)] = std::clamp(s, -1.0f, 1.0f);
    }
  }
  return out;
}

void AudioSynth::MixInto(AudioClip& clip, const AudioClip& b, float gainB, float offsetSeconds) {
  if (clip.sampleRate <= 0 || clip.channels <= 0 || b.sampleRate != clip.sampleRate) {
    std::string name = clip.name;
    clip = Mix(std::move(name), clip, b, 1.0f, gainB, offsetSeconds);
    return;
  }
  const auto channels = static_cast<std::size_t>(clip.channels);
  const auto offset = static_cast<std::size_t>(
      std::max(0.0, std::round(static_cast<double>(offsetSeconds) * clip.sampleRate)));
  const std::size_t end = offset + static_cast<std::size_t>(b.Frames());
  if (clip.samples.size() < end * channels) clip.samples.resize(end * channels, 0.0f);
  AddAligned(clip.samples, clip.channels, b, gainB, offset);
  Clamp(clip.samples.data() + offset * channels, clip.samples.data() + end * channels);
}

}  // namespace Engine
