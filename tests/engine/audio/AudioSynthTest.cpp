#include "engine/audio/AudioSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Engine::AudioClip;
using Engine::AudioSynth;
using Engine::Wave;

int SignChanges(const AudioClip& clip, int from, int to) {
  int changes = 0;
  for (int i = from + 1; i < to; ++i) {
    if ((clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f)) ++changes;
  }
  return changes;
}

float Peak(const AudioClip& clip) {
  float peak = 0.0f;
  for (const float s : clip.samples)
    peak = std::max(peak, std::abs(s));
  return peak;
}

}  // namespace

TEST(AudioSynth, TonesHaveTheirLengthFrequencyAndAmplitude) {
  for (const Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
    const AudioClip tone = AudioSynth::MakeTone("Tone", 0.5f, 440.0f, wave, 0.4f);
    EXPECT_EQ(tone.Frames(), 22050);
    EXPECT_FLOAT_EQ(tone.Length(), 0.5f);
    EXPECT_NEAR(Peak(tone), 0.4f, 1e-3f);
    EXPECT_NEAR(SignChanges(tone, 0, tone.Frames()), 440, 2) << static_cast<int>(wave);
  }
  const AudioClip sweep = AudioSynth::MakeSweep("Sweep", 1.0f, 200.0f, 1000.0f);
  EXPECT_LT(SignChanges(sweep, 0, 4410), SignChanges(sweep, 39690, 44100));
  EXPECT_EQ(AudioSynth::MakeTone("None", 0.0f, 440.0f).Frames(), 0);
}

TEST(AudioSynth, NoiseIsSeededAndFiltersSoftenIt) {
  const AudioClip a = AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 7);
  EXPECT_EQ(a.samples, AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 7).samples);
  EXPECT_NE(a.samples, AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 8).samples);
  EXPECT_LE(Peak(a), 0.5f);

  AudioClip low = AudioSynth::MakeTone("Low", 0.2f, 50.0f, Wave::Sine, 1.0f);
  AudioClip high = AudioSynth::MakeTone("High", 0.2f, 10000.0f, Wave::Sine, 1.0f);
  AudioSynth::LowPass(low, 300.0f);
  AudioSynth::LowPass(high, 300.0f);
  EXPECT_GT(Peak(low), 0.9f);
  EXPECT_LT(Peak(high), 0.1f);

  AudioSynth::Normalize(high, 0.8f);
  EXPECT_NEAR(Peak(high), 0.8f, 1e-5f);
}

TEST(AudioSynth, EnvelopeFadesInAndOutToSilence) {
  AudioClip clip{"Flat", 1000, 1, std::vector<float>(1000, 1.0f)};
  AudioSynth::ApplyEnvelope(clip, 0.1f, 0.2f);
  EXPECT_EQ(clip.samples.front(), 0.0f);
  EXPECT_EQ(clip.samples.back(), 0.0f);
  EXPECT_NEAR(clip.samples[50], 0.5f, 1e-3f);
  EXPECT_EQ(clip.samples[500], 1.0f);
  EXPECT_NEAR(clip.samples[899], 0.5f, 1e-2f);
  EXPECT_TRUE(std::is_sorted(clip.samples.begin(), clip.samples.begin() + 100));
}

TEST(AudioSynth, MixSumsWithOffsetAndClamps) {
  const AudioClip a{"A", 1000, 1, std::vector<float>(100, 0.75f)};
  const AudioClip b{"B", 500, 1, std::vector<float>(100, 0.5f)};  // 0.2 s at half the rate
  const AudioClip mixed = AudioSynth::Mix("AB", a, b, 1.0f, 1.0f, 0.05f);
  EXPECT_EQ(mixed.sampleRate, 1000);
  EXPECT_EQ(mixed.Frames(), 250);
  EXPECT_EQ(mixed.samples[10], 0.75f);
  EXPECT_EQ(mixed.samples[60], 1.0f);  // 1.25 clamped
  EXPECT_EQ(mixed.samples[200], 0.5f);
}
