/*
 * Rebuilds each library sound from simple reference routines and compares it with the clip that
 * SoundLibrary registers. The helpers make single layers: a steady tone, a frequency sweep,
 * filtered noise and a run of notes. ReferenceSound combines them by name and levels the result.
 * The test then walks SOUND_NAMES, loads each clip and checks its name, length and samples, so a
 * changed recipe in the library needs the same change here.
 */
#include "game/sound/SoundLibrary.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "tests/support/ReferenceSynth.h"

namespace {

namespace Ref = TestSupport::ReferenceSynth;
using Engine::AudioClip;
using Engine::Wave;

// The library's recipes, built from the plain building blocks.
AudioClip Tone(float seconds, float frequency, Wave wave, float attack, float decay,
               float curve = 1.0f) {
  // The start and end frequency are the same, which keeps the pitch steady; Sweep passes two
  // different ones.
  AudioClip clip = Ref::Oscillator("tone", seconds, frequency, frequency, wave, 0.6f);
  Ref::ApplyEnvelope(clip, attack, decay, curve);
  return clip;
}

AudioClip Sweep(float seconds, float from, float to, Wave wave, float attack, float decay) {
  AudioClip clip = Ref::Oscillator("sweep", seconds, from, to, wave, 0.6f);
  Ref::ApplyEnvelope(clip, attack, decay);
  return clip;
}

AudioClip Noise(float seconds, float cutoff, float decay, std::uint32_t seed) {
  // The seed makes the noise repeatable, without which a comparison by sample would be impossible.
  AudioClip clip = Ref::Noise("noise", seconds, 0.6f, seed);
  // The filter has to run before the envelope. Swapping the two gives different samples, because
  // the envelope changes the level over time.
  Ref::LowPass(clip, cutoff);
  Ref::ApplyEnvelope(clip, 0.002f, decay, 2.0f);
  return clip;
}

// Notes start one step apart and overlap when length is greater than step. For "Win" the four
// notes start at 0, 0.14, 0.28 and 0.42 s and last 0.3 s each, so neighbours sound together;
// "Coin_fly" has equal step and length, so its notes follow one another.
AudioClip Notes(std::initializer_list<float> frequencies, float step, float length, Wave wave) {
  AudioClip out;
  float at = 0.0f;
  bool first = true;
  for (const float f : frequencies) {
    AudioClip note = Tone(length, f, wave, 0.005f, length * 0.8f, 1.5f);
    // The first note becomes the output itself, as there is nothing to mix it into yet; later ones
    // are added at their offset.
    out = first ? std::move(note) : Ref::Mix("notes", out, note, 1.0f, 1.0f, at);
    first = false;
    at += step;
  }
  return out;
}

AudioClip ReferenceSound(std::string_view name) {
  // A name without a recipe leaves this clip empty, and the test's check on the frame count then
  // fails.
  AudioClip clip;
  if (name == "UI") clip = Tone(0.07f, 1200.0f, Wave::Square, 0.002f, 0.06f, 2.0f);
  if (name == "Shoot") {
    clip = Ref::Mix("Shoot", Noise(0.12f, 3500.0f, 0.11f, 7),
                    Sweep(0.1f, 900.0f, 180.0f, Wave::Saw, 0.002f, 0.09f), 0.8f, 0.5f);
  }
  if (name == "Collect_money") clip = Notes({1319.0f, 1760.0f}, 0.07f, 0.25f, Wave::Sine);
  if (name == "Monster_Die") {
    clip = Ref::Mix("Monster_Die", Sweep(0.55f, 420.0f, 70.0f, Wave::Saw, 0.01f, 0.4f),
                    Noise(0.3f, 800.0f, 0.28f, 11), 0.7f, 0.5f);
  }
  if (name == "Reload") {
    // The last argument delays the second layer: the noise begins at 0.045 s, just after the 0.04
    // s tone has ended.
    clip = Ref::Mix("Reload", Tone(0.04f, 620.0f, Wave::Square, 0.001f, 0.035f, 2.0f),
                    Noise(0.05f, 6000.0f, 0.045f, 3), 0.7f, 0.6f, 0.045f);
  }
  if (name == "Pick_Gun") {
    clip = Ref::Mix("Pick_Gun", Sweep(0.18f, 280.0f, 900.0f, Wave::Triangle, 0.005f, 0.1f),
                    Noise(0.06f, 2500.0f, 0.05f, 5), 0.8f, 0.7f, 0.16f);
  }
  if (name == "Confetti") {
    // Three bursts of 0.08 s start at 0, 0.12 and 0.22 s, leaving short gaps. Each has its own
    // seed so that they are not copies of one another. The rising sweep starts with the first
    // burst and outlasts them all.
    AudioClip pops = Noise(0.08f, 9000.0f, 0.07f, 13);
    pops = Ref::Mix("Confetti", pops, Noise(0.08f, 9000.0f, 0.07f, 17), 1.0f, 1.0f, 0.12f);
    pops = Ref::Mix("Confetti", pops, Noise(0.08f, 9000.0f, 0.07f, 19), 1.0f, 1.0f, 0.22f);
    clip = Ref::Mix("Confetti", pops, Sweep(0.6f, 600.0f, 1800.0f, Wave::Sine, 0.02f, 0.3f), 0.6f,
                    0.6f);
  }
  if (name == "Win")
    clip = Notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.14f, 0.3f, Wave::Triangle);
  if (name == "Lose") clip = Notes({392.0f, 329.63f, 261.63f}, 0.25f, 0.35f, Wave::Sine);
  if (name == "Coin_fly")
    clip = Notes({1568.0f, 2093.0f, 1568.0f, 2349.3f}, 0.1f, 0.1f, Wave::Triangle);
  // Comes after the mixing, so the weights above set the balance between layers and this step sets
  // the final level.
  Ref::Normalize(clip, 0.8f);
  return clip;
}

}  // namespace

TEST(SoundLibrary, EverySoundMatchesThePlainSynthesisSampleForSample) {
  Engine::ResourceRegistry registry("");
  CoreSound::SoundLibrary::RegisterSounds(registry);
  for (const std::string_view name : CoreSound::SoundLibrary::SOUND_NAMES) {
    const std::shared_ptr<const AudioClip> clip = registry.LoadClip("Sounds/" + std::string(name));
    // Fatal, because the clip is dereferenced below; the first missing sound therefore ends the
    // whole test.
    ASSERT_NE(clip, nullptr) << name;
    const AudioClip expected = ReferenceSound(name);
    ASSERT_GT(expected.Frames(), 0) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->Frames(), expected.Frames()) << name;
    // Samples may differ by up to SAMPLE_TOLERANCE, so the library may compute them in another way
    // as long as the result stays this close.
    EXPECT_LE(Ref::MaxDifference(*clip, expected), Ref::SAMPLE_TOLERANCE) << name;
  }
}
