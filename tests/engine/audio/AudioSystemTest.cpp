/*
 * Plays synthesized clips through the AudioSystem of a headless world and inspects the samples
 * that Mix writes. A test starts a source, then moves the sound on either by running world frames
 * or by calling Mix, and checks levels, play state and position. Changes to a source's fields need
 * a world frame before Mix hears them, while listener volume and pause are set on the system and
 * need none. Most levels are products of amplitude and volumes; the limiter tests use bounds
 * instead, because its gain changes over time.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::AudioSource;
using Engine::AudioSynth;

// The output rate given to Mix. It equals the default rate of AudioSynth clips, so those play
// sample for sample without interpolation.
constexpr int RATE = 44100;

float Peak(const std::vector<float>& buffer) {
  float peak = 0.0f;
  for (const float s : buffer)
    peak = std::max(peak, std::abs(s));
  return peak;
}

// Adds a silent source; the caller starts it. The component belongs to a game object in `w`, so
// the reference must not outlive that world.
AudioSource& MakeSource(TestSupport::HeadlessWorld& w, Engine::AudioClip clip) {
  auto& source = w->CreateGameObject("Speaker").AddComponent<AudioSource>();
  source.clip = std::make_shared<const Engine::AudioClip>(std::move(clip));
  return source;
}

}  // namespace

TEST(AudioSystem, MixIsHeardWhilePlayingAndSilentAfter) {
  TestSupport::HeadlessWorld w;
  AudioSource& source =
      MakeSource(w, AudioSynth::MakeTone("Tone", 0.5f, 441.0f, Engine::Wave::Square, 0.5f));
  // Filled with ones, so the silence checked next proves that Mix overwrites the buffer rather
  // than adding to it or leaving it alone.
  std::vector<float> buffer(512, 1.0f);

  w->Audio().Mix(buffer.data(), 512, RATE);
  EXPECT_EQ(Peak(buffer), 0.0f);

  source.Play();
  w->Audio().Mix(buffer.data(), 512, RATE);
  EXPECT_NEAR(Peak(buffer), 0.5f, 1e-5f);

  source.volume = 0.5f;
  w.RunFrames(1);  // settings reach the mixer at the frame's audio update
  w->Audio().Mix(buffer.data(), 512, RATE);
  EXPECT_NEAR(Peak(buffer), 0.25f, 1e-5f);

  // These frames alone last as long as the whole 0.5 s clip, on top of what has already played.
  w.RunFor(0.5);
  EXPECT_FALSE(source.IsPlaying());
  w->Audio().Mix(buffer.data(), 512, RATE);
  EXPECT_EQ(Peak(buffer), 0.0f);
}

TEST(AudioSystem, ListenerVolumePauseMuteAndClamping) {
  TestSupport::HeadlessWorld w;
  AudioSource& a =
      MakeSource(w, AudioSynth::MakeTone("A", 1.0f, 441.0f, Engine::Wave::Square, 0.9f));
  AudioSource& b =
      MakeSource(w, AudioSynth::MakeTone("B", 1.0f, 441.0f, Engine::Wave::Square, 0.9f));
  Engine::AudioSystem& audio = w->Audio();
  a.Play();
  b.Play();
  std::vector<float> buffer(256, 0.0f);

  audio.Mix(buffer.data(), 256, RATE);
  EXPECT_LT(Peak(buffer), 0.999f);  // 1.8 limited
  EXPECT_GT(Peak(buffer), 0.85f);

  // 1.8 * 0.25 = 0.45, which can be met exactly only once the limiter's gain is back at 1.
  // Settling takes 0.6 s, short enough for the 1 s tones to be still playing afterwards.
  audio.SetListenerVolume(0.25f);
  std::vector<float> settle(RATE * 6 / 10, 0.0f);  // the limiter lets go of the loud part
  audio.Mix(settle.data(), RATE * 6 / 10, RATE);
  audio.Mix(buffer.data(), 256, RATE);
  EXPECT_NEAR(Peak(buffer), 0.45f, 1e-5f);

  b.mute = true;
  w.RunFrames(1);
  audio.Mix(buffer.data(), 256, RATE);
  // Only a is left: 0.9 * 0.25 = 0.225. Muting silences b without stopping it.
  EXPECT_NEAR(Peak(buffer), 0.225f, 1e-5f);
  EXPECT_TRUE(b.IsPlaying());

  audio.SetPaused(true);
  const float before = a.Time();
  // Twice the length of the tones: were the pause not holding the clock, both would have ended.
  w.RunFor(2.0);
  audio.Mix(buffer.data(), 256, RATE);
  EXPECT_EQ(Peak(buffer), 0.0f);
  EXPECT_EQ(a.Time(), before);
  EXPECT_TRUE(a.IsPlaying());
  audio.SetPaused(false);
  w.RunFor(1.0);
  EXPECT_FALSE(a.IsPlaying());
}

TEST(AudioSystem, MixResamplesAndFillsEveryChannel) {
  TestSupport::HeadlessWorld w;
  // A 22050 Hz ramp played into 44100 Hz stereo: every other output frame is interpolated.
  Engine::AudioClip ramp{"Ramp", 22050, 1, {}};
  for (int i = 0; i < 2205; ++i)
    ramp.samples.push_back(static_cast<float>(i) / 4000.0f);
  AudioSource& source = MakeSource(w, ramp);
  source.Play();
  std::vector<float> stereo(2 * 8, 0.0f);
  w->Audio().Mix(stereo.data(), 8, RATE, 2);
  for (int i = 0; i < 8; ++i) {
    // Output frame i falls on clip position i / 2. Frame 3, for example, lies between samples 1
    // and 2 and must be 1.5 / 4000.
    EXPECT_NEAR(stereo[2 * i], i * 0.5f / 4000.0f, 1e-6f) << i;
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << i;
  }
  // 0.1 s of clip is 4410 output frames, whatever the clip's own rate.
  std::vector<float> rest(4410 - 8, 0.0f);
  // With no channel count given the output is mono, so the buffer's size is the frame count. The 8
  // stereo frames above count towards the 4410, and these 4402 reach the clip's end.
  w->Audio().Mix(rest.data(), static_cast<int>(rest.size()) / 1, RATE);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSystem, ADeviceIsTheOnlyClockOnceItDrivesMix) {
  TestSupport::HeadlessWorld w;
  AudioSource& source = MakeSource(w, AudioSynth::MakeTone("Tone", 0.5f, 440.0f));
  w->Audio().SetDeviceDriven(true);
  source.PlayDelayed(0.1f);
  // Longer than the delay and the tone together, yet nothing may move: with a device driving,
  // world frames no longer advance the source.
  w.RunFor(1.0);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(source.Time(), 0.0f);

  std::vector<float> buffer(4410, 0.0f);
  w->Audio().Mix(buffer.data(), 4410, RATE);  // the delay
  EXPECT_EQ(Peak(buffer), 0.0f);
  w->Audio().Mix(buffer.data(), 4410, RATE);
  EXPECT_GT(Peak(buffer), 0.4f);
  EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);
  // The 0.5 s tone is 22050 frames, or five buffers of 4410. One has played after the delay, so
  // four more finish it.
  for (int i = 0; i < 4; ++i)
    w->Audio().Mix(buffer.data(), 4410, RATE);
  EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioSystem, LimiterKeepsADenseMixOffFullScaleAndLetsGoAfter) {
  TestSupport::HeadlessWorld w;
  // Five loud guns at once, as in the thick of the wall: the plain sum peaks near 4.
  std::vector<AudioSource*> guns;
  const std::array<float, 5> pitches = {220.0f, 330.0f, 277.0f, 415.0f, 185.0f};
  for (const float hz : pitches) {
    guns.push_back(
        &MakeSource(w, AudioSynth::MakeTone("Gun", 0.6f, hz, Engine::Wave::Square, 0.8f)));
    // The tone lasts 0.6 s but about a second is mixed, so it has to repeat to keep the limiter
    // loaded.
    guns.back()->loop = true;
  }
  AudioSource& quiet =
      MakeSource(w, AudioSynth::MakeTone("Quiet", 1.0f, 441.0f, Engine::Wave::Sine, 0.5f));
  for (AudioSource* gun : guns)
    gun->Play();
  w.RunFrames(1);
  Engine::AudioSystem& audio = w->Audio();

  constexpr int CHUNK = 512;
  std::vector<float> chunk(CHUNK * 2, 0.0f);
  float peak = 0.0f;
  double energy = 0.0;
  // The integer division gives 86 chunks, 44032 frames, just under one second.
  for (int n = 0; n < RATE / CHUNK; ++n) {
    audio.Mix(chunk.data(), CHUNK, RATE, 2);
    peak = std::max(peak, Peak(chunk));
    for (const float s : chunk)
      energy += static_cast<double>(s) * s;
  }
  EXPECT_LT(peak, 0.999f) << "no sample at full scale";
  EXPECT_GT(peak, 0.85f) << "still loud";
  // The root mean square over both channels; the divisor repeats the truncated chunk count, 86 *
  // 512 * 2 samples.
  EXPECT_GT(std::sqrt(energy / (RATE / CHUNK * CHUNK * 2)), 0.4) << "turned down, not silenced";
  EXPECT_LT(audio.LimiterGain(), 0.5f);

  // The guns stop; the limiter lets go smoothly and a quiet sound then passes bit for bit.
  for (AudioSource* gun : guns)
    gun->Stop();
  std::vector<float> tail(CHUNK, 0.0f);
  float gain = audio.LimiterGain();
  for (int n = 0; n < RATE / CHUNK; ++n) {
    audio.Mix(tail.data(), CHUNK, RATE);
    // With nothing playing the gain may only rise or stay, so a dip between chunks fails here.
    EXPECT_GE(audio.LimiterGain(), gain);
    gain = audio.LimiterGain();
  }
  // The gain must be exactly 1, not just near it, or the sample comparison below would fail on
  // rounding.
  EXPECT_EQ(audio.LimiterGain(), 1.0f);
  quiet.Play();
  audio.Mix(tail.data(), CHUNK, RATE);
  for (int i = 0; i < CHUNK; ++i)
    ASSERT_EQ(tail[static_cast<std::size_t>(i)], quiet.clip->samples[static_cast<std::size_t>(i)])
        << "sample " << i;
}

// A recording of the device's output is cut at the frame counts the game logs: every frame Mix
// wrote counts, silent and paused ones too, and a call that wrote nothing counts none.
TEST(AudioSystem, MixedFramesIsThePositionInTheOutputStream) {
  TestSupport::HeadlessWorld w;
  Engine::AudioSystem& audio = w->Audio();
  std::vector<float> buffer(2 * 512, 0.0f);
  EXPECT_EQ(audio.MixedFrames(), 0u);

  audio.Mix(buffer.data(), 512, RATE, 2);  // nothing playing: silence, still output
  audio.SetPaused(true);
  audio.Mix(buffer.data(), 300, RATE, 2);
  audio.SetPaused(false);
  audio.Mix(buffer.data(), 100, 0, 2);  // no rate: silence
  // 512 + 300 + 100 = 912: frames are counted once each, whatever the number of channels.
  EXPECT_EQ(audio.MixedFrames(), 912u);

  // No buffer, no frames, a negative count and no channels each leave nothing to write, so the
  // position stays at 912.
  audio.Mix(nullptr, 512, RATE, 2);
  audio.Mix(buffer.data(), 0, RATE, 2);
  audio.Mix(buffer.data(), -5, RATE, 2);
  audio.Mix(buffer.data(), 512, RATE, 0);
  EXPECT_EQ(audio.MixedFrames(), 912u);
}
