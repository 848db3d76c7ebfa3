/*
 * Checks the sound generators and clip edits of AudioSynth in two ways. The first tests use inputs
 * whose results can be worked out by hand, such as flat clips and tones with a known number of
 * sign changes. The later ones give the same arguments to the plain versions in ReferenceSynth and
 * compare the two clips, exactly for Normalize and within SAMPLE_TOLERANCE for the rest. Where a
 * function edits its clip in place, the clip is copied first, so that both versions start from the
 * same samples.
 */
#include "engine/audio/AudioSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/ReferenceSynth.h"

namespace {

using Engine::AudioClip;
using Engine::AudioSynth;
using Engine::Wave;

// Compares each sample with the one before it inside [from, to). Zero counts as positive, so a
// wave that touches zero and turns back from above adds nothing. A periodic wave changes sign
// twice per cycle, which makes the count a measure of frequency.
int SignChanges(const AudioClip& clip, int from, int to) {
  int changes = 0;
  for (int i = from + 1; i < to; ++i) {
    if ((clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f)) ++changes;
  }
  return changes;
}

// Takes absolute values, so a negative swing counts as much as a positive one; a clip without
// samples gives 0.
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
    // No rate is passed, so this also pins the default: 0.5 s at 44100 Hz is 22050 frames.
    EXPECT_EQ(tone.Frames(), 22050);
    EXPECT_FLOAT_EQ(tone.Length(), 0.5f);
    EXPECT_NEAR(Peak(tone), 0.4f, 1e-3f);
    // 440 Hz for 0.5 s is 220 cycles with two sign changes each, so 440; the tolerance of 2 leaves
    // room for the clip's two ends.
    EXPECT_NEAR(SignChanges(tone, 0, tone.Frames()), 440, 2) << static_cast<int>(wave);
  }
  const AudioClip sweep = AudioSynth::MakeSweep("Sweep", 1.0f, 200.0f, 1000.0f);
  // Compares the first 0.1 s with the last 0.1 s, 4410 frames each: a rising sweep must change
  // sign more often at its end.
  EXPECT_LT(SignChanges(sweep, 0, 4410), SignChanges(sweep, 39690, 44100));
  EXPECT_EQ(AudioSynth::MakeTone("None", 0.0f, 440.0f).Frames(), 0);
}

TEST(AudioSynth, NoiseIsSeededAndFiltersSoftenIt) {
  const AudioClip a = AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 7);
  // Samples are compared exactly: one seed must give the same noise on each call, and only the
  // seed differs in the next check.
  EXPECT_EQ(a.samples, AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 7).samples);
  EXPECT_NE(a.samples, AudioSynth::MakeNoise("Noise", 0.2f, 0.5f, 8).samples);
  EXPECT_LE(Peak(a), 0.5f);

  AudioClip low = AudioSynth::MakeTone("Low", 0.2f, 50.0f, Wave::Sine, 1.0f);
  AudioClip high = AudioSynth::MakeTone("High", 0.2f, 10000.0f, Wave::Sine, 1.0f);
  // Both tones start at full amplitude. 50 Hz lies well below the 300 Hz cutoff and must pass
  // nearly whole, while 10000 Hz lies far above it and must almost vanish.
  AudioSynth::LowPass(low, 300.0f);
  AudioSynth::LowPass(high, 300.0f);
  EXPECT_GT(Peak(low), 0.9f);
  EXPECT_LT(Peak(high), 0.1f);

  // The filtered tone peaks below 0.1 here, so reaching 0.8 shows that Normalize also raises quiet
  // clips.
  AudioSynth::Normalize(high, 0.8f);
  EXPECT_NEAR(Peak(high), 0.8f, 1e-5f);
}

TEST(AudioSynth, EnvelopeFadesInAndOutToSilence) {
  // One second of constant 1.0 at 1000 Hz: each sample is one millisecond, and after the envelope
  // it holds the gain itself.
  AudioClip clip{"Flat", 1000, 1, std::vector<float>(1000, 1.0f)};
  AudioSynth::ApplyEnvelope(clip, 0.1f, 0.2f);
  EXPECT_EQ(clip.samples.front(), 0.0f);
  EXPECT_EQ(clip.samples.back(), 0.0f);
  // The attack covers 100 samples, so sample 50 is halfway up. The decay covers the last 200, so
  // sample 899, 100 before the final one, is halfway down. Sample 500 lies between the fades and
  // must stay untouched.
  EXPECT_NEAR(clip.samples[50], 0.5f, 1e-3f);
  EXPECT_EQ(clip.samples[500], 1.0f);
  EXPECT_NEAR(clip.samples[899], 0.5f, 1e-2f);
  EXPECT_TRUE(std::is_sorted(clip.samples.begin(), clip.samples.begin() + 100));
}

TEST(AudioSynth, MixSumsWithOffsetAndClamps) {
  const AudioClip a{"A", 1000, 1, std::vector<float>(100, 0.75f)};
  const AudioClip b{"B", 500, 1, std::vector<float>(100, 0.5f)};  // 0.2 s at half the rate
  // The result takes the rate of a. The 0.2 s of b become 200 frames at 1000 Hz and start at frame
  // 50, which gives 250 frames. Sample 10 hears only a, sample 60 both, and sample 200 only b,
  // since a ends at frame 100.
  const AudioClip mixed = AudioSynth::Mix("AB", a, b, 1.0f, 1.0f, 0.05f);
  EXPECT_EQ(mixed.sampleRate, 1000);
  EXPECT_EQ(mixed.Frames(), 250);
  EXPECT_EQ(mixed.samples[10], 0.75f);
  EXPECT_EQ(mixed.samples[60], 1.0f);  // 1.25 clamped
  EXPECT_EQ(mixed.samples[200], 0.5f);
}

namespace {

namespace Ref = TestSupport::ReferenceSynth;

// The line runs over the interleaved samples, so the two channels of a stereo ramp differ and a
// swapped or skipped channel shows. The max keeps a single sample from dividing by zero; that
// sample is then `from`.
AudioClip Ramp(std::string name, int sampleRate, int channels, int frames, float from, float to) {
  AudioClip clip{std::move(name), sampleRate, channels, {}};
  const int count = frames * channels;
  for (int i = 0; i < count; ++i)
    clip.samples.push_back(from + (to - from) * static_cast<float>(i) / std::max(1, count - 1));
  return clip;
}

}  // namespace

TEST(AudioSynth, TonesAndSweepsMatchThePlainOscillator) {
  struct Case {
    float seconds, from, to;
    Wave wave;
    int rate;
  };
  // Equal `from` and `to` select MakeTone below, different ones MakeSweep. The rows cover each
  // wave, rising and falling sweeps, and 19000 Hz, which is close to the 22050 Hz limit of a 44100
  // Hz clip.
  const Case cases[] = {
      {0.3f, 440.0f, 440.0f, Wave::Sine, 44100},
      {0.3f, 2349.3f, 2349.3f, Wave::Sine, 44100},
      {0.2f, 19000.0f, 19000.0f, Wave::Sine, 44100},
      {0.6f, 600.0f, 1800.0f, Wave::Sine, 44100},
      {0.5f, 1800.0f, 60.0f, Wave::Sine, 22050},
      {0.07f, 1200.0f, 1200.0f, Wave::Square, 44100},
      {0.55f, 420.0f, 70.0f, Wave::Saw, 44100},
      {0.18f, 280.0f, 900.0f, Wave::Triangle, 44100},
      {0.3f, 523.25f, 523.25f, Wave::Triangle, 48000},
      {1.0f / 44100.0f, 440.0f, 440.0f, Wave::Sine, 44100},  // a single frame
  };
  for (const Case& c : cases) {
    const AudioClip made =
        c.from == c.to ? AudioSynth::MakeTone("T", c.seconds, c.from, c.wave, 0.6f, c.rate)
                       : AudioSynth::MakeSweep("T", c.seconds, c.from, c.to, c.wave, 0.6f, c.rate);
    const AudioClip plain = Ref::Oscillator("T", c.seconds, c.from, c.to, c.wave, 0.6f, c.rate);
    // Matching two empty clips would prove nothing; the row of 1/44100 s is the one closest to
    // rounding down to no frames.
    ASSERT_GT(plain.Frames(), 0);
    EXPECT_LE(Ref::MaxDifference(made, plain), Ref::SAMPLE_TOLERANCE)
        << c.from << " -> " << c.to << " Hz, wave " << static_cast<int>(c.wave);
  }
}

TEST(AudioSynth, EnvelopesMatchThePlainRampsForEveryCurveAndLength) {
  struct Case {
    float attack, decay, curve;
    int channels;
  };
  const Case cases[] = {
      {0.005f, 0.08f, 1.5f, 1}, {0.002f, 0.06f, 2.0f, 1},
      {0.01f, 0.4f, 1.0f, 1},   {0.02f, 0.05f, 0.7f, 1},  // a curve with no product form
      {0.0f, 0.0f, 1.0f, 1},                              // no fades at all
      {0.0f, 0.3f, -1.0f, 1},                             // a curve of zero or less is linear
      {0.2f, 0.5f, 1.5f, 1},     // fades longer than the clip overlap everywhere
      {0.06f, 0.06f, 2.0f, 1},   // fades meeting in the middle
      {0.004f, 0.03f, 1.5f, 2},  // stereo frames share one gain
  };
  for (const Case& c : cases) {
    // 4411 frames last just over 0.1 s, so the 0.06 s fades overlap by about 0.02 s and the 0.2 s
    // and 0.5 s ones both cover the whole clip. Neighbouring samples differ, so a gain applied to
    // the wrong frame is not hidden.
    AudioClip made = Ramp("E", 44100, c.channels, 4411, -0.9f, 0.9f);  // 0.1 s
    AudioClip plain = made;
    AudioSynth::ApplyEnvelope(made, c.attack, c.decay, c.curve);
    Ref::ApplyEnvelope(plain, c.attack, c.decay, c.curve);
    EXPECT_LE(Ref::MaxDifference(made, plain), Ref::SAMPLE_TOLERANCE)
        << c.attack << " s in, " << c.decay << " s out, curve " << c.curve;
  }
  // Without samples there is no first or last frame to fade; the call must return and leave the
  // clip empty.
  AudioClip empty{"Empty", 44100, 1, {}};
  AudioSynth::ApplyEnvelope(empty, 0.1f, 0.1f, 2.0f);
  EXPECT_TRUE(empty.samples.empty());
}

TEST(AudioSynth, NormalizeMatchesThePlainScaleAtAnyLength) {
  // Lengths just below, at and above 8, a single frame, and 1001 = 125 * 8 + 1 would show a
  // mistake in a loop that works in blocks of eight and finishes the remainder apart.
  for (const int frames : {1, 7, 8, 9, 1001}) {
    // From two frames on, the largest magnitude is the last sample, -0.3, so the gain is 0.8 / 0.3
    // and must come from absolute values. With one frame the only sample is 0.1 and the gain is 8.
    AudioClip made = Ramp("N", 44100, 1, frames, 0.1f, -0.3f);
    AudioClip plain = made;
    AudioSynth::Normalize(made, 0.8f);
    Ref::Normalize(plain, 0.8f);
    EXPECT_EQ(made.samples, plain.samples) << frames;
  }
}

TEST(AudioSynth, MixMatchesThePlainMixForEveryLayoutOffsetAndRate) {
  const AudioClip mono = Ramp("Mono", 44100, 1, 1000, -0.7f, 0.7f);
  const AudioClip shortMono = Ramp("Short", 44100, 1, 13, 0.9f, 0.2f);
  const AudioClip stereo = Ramp("Stereo", 44100, 2, 500, 0.8f, -0.6f);
  // At the 44100 Hz of mono, these 300 frames last as long as 600, and the 90 of stereoSlow as
  // long as 360.
  const AudioClip slow = Ramp("Slow", 22050, 1, 300, 0.5f, -0.5f);
  const AudioClip stereoSlow = Ramp("StereoSlow", 11025, 2, 90, -0.4f, 0.9f);
  const AudioClip empty{"Empty", 44100, 1, {}};
  struct Case {
    const AudioClip *a, *b;
    float gainA, gainB, offset;
  };
  // At 44100 Hz an offset of 0.01 s is 441 frames, and 0.0123457 s is 544.4, which rounds to 544.
  // With a gain of -1.5 the ends of mono reach 1.05 in magnitude, past full scale before b is
  // added.
  const Case cases[] = {
      {&mono, &shortMono, 1.0f, 1.0f, 0.0f},
      {&mono, &shortMono, 0.8f, 0.5f, 0.01f},       // whole frames in
      {&mono, &shortMono, 1.0f, 1.0f, 0.0123457f},  // rounded to the nearest frame
      {&mono, &mono, 1.0f, 1.0f, 0.005f},           // overlapping sums are clamped
      {&mono, &shortMono, -1.5f, 0.7f, 0.02f},      // a loud a is clamped before b starts too
      {&shortMono, &mono, 1.0f, 1.0f, 0.5f},        // b starts long after a ends
      {&mono, &shortMono, 1.0f, 1.0f, -0.2f},       // a negative offset starts at 0
      {&empty, &shortMono, 1.0f, 0.6f, 0.001f},     // nothing to mix into
      {&mono, &empty, 0.5f, 1.0f, 0.0f},            // nothing mixed in
      {&shortMono, &empty, 1.0f, 1.0f, 0.1f},       // silence up to the empty b's start
      {&mono, &stereo, 0.7f, 0.6f, 0.002f},         // stereo into mono is averaged
      {&stereo, &mono, 0.7f, 0.6f, 0.002f},         // mono into stereo feeds both sides
      {&stereo, &stereo, 1.0f, 1.0f, 0.001f},
      {&mono, &slow, 1.0f, 1.0f, 0.003f},  // other rates are resampled
      {&mono, &stereoSlow, 0.5f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const AudioClip made = AudioSynth::Mix("M", *c.a, *c.b, c.gainA, c.gainB, c.offset);
    const AudioClip plain = Ref::Mix("M", *c.a, *c.b, c.gainA, c.gainB, c.offset);
    EXPECT_EQ(made.Frames(), plain.Frames()) << c.a->name << " + " << c.b->name << " " << c.offset;
    EXPECT_LE(Ref::MaxDifference(made, plain), Ref::SAMPLE_TOLERANCE)
        << c.a->name << " + " << c.b->name << " at " << c.offset << " s";
  }
}

TEST(AudioSynth, MixIntoGrowsTheClipLikeMixingIntoACopy) {
  const AudioClip note = Ramp("Note", 44100, 1, 441, 0.6f, -0.6f);
  const AudioClip slow = Ramp("Slow", 22050, 1, 100, 0.5f, -0.5f);
  const AudioClip empty{"Empty", 44100, 1, {}};
  AudioClip built{"Notes", 44100, 1, {}};
  AudioClip plain = built;
  // The steps build on each other. The clip grows from 0 to 441 frames, then to 176 + 441 = 617
  // and 882 + 441 = 1323; slow fits inside, the empty clip extends it to 2205, and the last note
  // again changes no length.
  const struct {
    const AudioClip* b;
    float gain, offset;
  } steps[] = {{&note, 1.0f, 0.0f},   {&note, 1.0f, 0.004f}, {&note, 0.9f, 0.02f},
               {&slow, 1.0f, 0.001f}, {&empty, 1.0f, 0.05f}, {&note, 1.0f, 0.0f}};
  for (const auto& step : steps) {
    AudioSynth::MixInto(built, *step.b, step.gain, step.offset);
    // The clip built so far enters at gain 1, since its parts were already scaled; only the new
    // clip gets the step's gain.
    plain = Ref::Mix("Notes", plain, *step.b, 1.0f, step.gain, step.offset);
    EXPECT_EQ(built.name, "Notes");
    EXPECT_EQ(built.Frames(), plain.Frames()) << step.b->name << " at " << step.offset;
    EXPECT_LE(Ref::MaxDifference(built, plain), Ref::SAMPLE_TOLERANCE)
        << step.b->name << " at " << step.offset;
  }
  EXPECT_EQ(built.Frames(), 2205);  // grown to the empty clip's start at 0.05 s
}
