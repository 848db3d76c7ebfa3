/*
 * Builds the game's clips from synthesised tones, sweeps and noise, and sets up the pool that
 * plays them. The small helpers shape single layers, MakeSound combines them by name, and Finish
 * levels and names the result. RegisterSounds stores the clips under the paths that
 * SoundManager::Play later loads, so it has to run before the first play.
 */
#include "game/sound/SoundLibrary.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/sound/PlayingSound.h"
#include "game/sound/SoundManager.h"

namespace CoreSound {
namespace {

using Engine::AudioClip;
using Engine::AudioSynth;
using Engine::Wave;

// The envelope shapes the raw tone: `attack` and `decay` are in seconds, and a note may fade out
// before its full length.
AudioClip Tone(float seconds, float frequency, Wave wave, float attack, float decay,
               float curve = 1.0f) {
  AudioClip clip = AudioSynth::MakeTone("tone", seconds, frequency, wave, 0.6f);
  AudioSynth::ApplyEnvelope(clip, attack, decay, curve);
  return clip;
}

AudioClip Sweep(float seconds, float from, float to, Wave wave, float attack, float decay,
                float curve = 1.0f) {
  AudioClip clip = AudioSynth::MakeSweep("sweep", seconds, from, to, wave, 0.6f);
  AudioSynth::ApplyEnvelope(clip, attack, decay, curve);
  return clip;
}

// The filter runs before the envelope, so the fade is applied to the already softened noise.
// Different seeds keep bursts of the same length and cutoff from being identical.
AudioClip Noise(float seconds, float cutoff, float decay, std::uint32_t seed) {
  AudioClip clip = AudioSynth::MakeNoise("noise", seconds, 0.6f, seed);
  AudioSynth::LowPass(clip, cutoff);
  AudioSynth::ApplyEnvelope(clip, 0.002f, decay, 2.0f);
  return clip;
}

// Notes one after another, `step` seconds apart, each lasting `length`.
AudioClip Notes(std::initializer_list<float> frequencies, float step, float length, Wave wave) {
  AudioClip out{"notes", AudioClip::DEFAULT_SAMPLE_RATE, 1, {}};
  float at = 0.0f;
  for (const float f : frequencies) {
    // Notes overlap when `length` exceeds `step`. For Collect_money the second note starts at 0.07
    // s while the first lasts 0.25 s, so the clip ends at 0.32 s. Coin_fly has both at 0.1 s, so
    // its four notes follow each other without overlap for 0.4 s.
    AudioSynth::MixInto(out, Tone(length, f, wave, 0.005f, length * 0.8f, 1.5f), 1.0f, at);
    at += step;
  }
  return out;
}

// Levelling comes last, after all layers are mixed, so the gains passed to Mix set the balance
// between layers and not the final loudness.
AudioClip Finish(std::string name, AudioClip clip) {
  AudioSynth::Normalize(clip, 0.8f);
  clip.name = std::move(name);
  return clip;
}

// Each sound differs from the others in length, pitch and shape, so that each event of the game
// is told by ear: clicks for the interface and the magazine, a noisy snap for a hit, bells for
// money, falling tones for a death or a loss, rising ones for a win.
AudioClip MakeSound(std::string_view name) {
  if (name == "UI") return Finish("UI", Tone(0.07f, 1200.0f, Wave::Square, 0.002f, 0.06f, 2.0f));
  if (name == "Shoot") {
    return Finish("Shoot", AudioSynth::Mix("Shoot", Noise(0.12f, 3500.0f, 0.11f, 7),
                                           Sweep(0.1f, 900.0f, 180.0f, Wave::Saw, 0.002f, 0.09f),
                                           0.8f, 0.5f));
  }
  if (name == "Collect_money")
    return Finish("Collect_money", Notes({1319.0f, 1760.0f}, 0.07f, 0.25f, Wave::Sine));
  if (name == "Monster_Die") {
    return Finish(
        "Monster_Die",
        AudioSynth::Mix("Monster_Die", Sweep(0.55f, 420.0f, 70.0f, Wave::Saw, 0.01f, 0.4f),
                        Noise(0.3f, 800.0f, 0.28f, 11), 0.7f, 0.5f));
  }
  // A short click, then a noise burst that begins at 0.045 s, just after the 0.04 s tone has
  // ended.
  if (name == "Reload") {
    return Finish("Reload",
                  AudioSynth::Mix("Reload", Tone(0.04f, 620.0f, Wave::Square, 0.001f, 0.035f, 2.0f),
                                  Noise(0.05f, 6000.0f, 0.045f, 3), 0.7f, 0.6f, 0.045f));
  }
  if (name == "Pick_Gun") {
    return Finish(
        "Pick_Gun",
        AudioSynth::Mix("Pick_Gun", Sweep(0.18f, 280.0f, 900.0f, Wave::Triangle, 0.005f, 0.1f),
                        Noise(0.06f, 2500.0f, 0.05f, 5), 0.8f, 0.7f, 0.16f));
  }
  if (name == "Confetti") {
    // Three noise pops start at 0, 0.12 and 0.22 s, each with its own seed, and a rising sweep is
    // laid over them. Each Mix takes the previous result as its first layer, so the earlier pops
    // keep their places.
    AudioClip pops = Noise(0.08f, 9000.0f, 0.07f, 13);
    pops = AudioSynth::Mix("Confetti", pops, Noise(0.08f, 9000.0f, 0.07f, 17), 1.0f, 1.0f, 0.12f);
    pops = AudioSynth::Mix("Confetti", pops, Noise(0.08f, 9000.0f, 0.07f, 19), 1.0f, 1.0f, 0.22f);
    return Finish("Confetti", AudioSynth::Mix("Confetti", pops,
                                              Sweep(0.6f, 600.0f, 1800.0f, Wave::Sine, 0.02f, 0.3f),
                                              0.6f, 0.6f));
  }
  // Four rising notes start 0.14 s apart and last 0.3 s each, so neighbours ring together; the
  // last ends at 0.72 s.
  if (name == "Win")
    return Finish("Win", Notes({523.25f, 659.25f, 783.99f, 1046.5f}, 0.14f, 0.3f, Wave::Triangle));
  if (name == "Lose")
    return Finish("Lose", Notes({392.0f, 329.63f, 261.63f}, 0.25f, 0.35f, Wave::Sine));
  // Coin_fly loops for as long as the coins fly: a sparkle of two high notes.
  return Finish("Coin_fly",
                Notes({1568.0f, 2093.0f, 1568.0f, 2349.3f}, 0.1f, 0.1f, Wave::Triangle));
}

}  // namespace

void SoundLibrary::RegisterSounds(Engine::ResourceRegistry& registry) {
  // MakeSound falls through to the Coin_fly clip for a name it does not test, so a new entry in
  // SOUND_NAMES also needs its own branch there.
  for (const std::string_view name : SOUND_NAMES) {
    registry.RegisterClip(std::string(SoundManager::SOUNDS_PATH) + std::string(name),
                          std::make_shared<const AudioClip>(MakeSound(name)));
  }
}

SoundManager& SoundLibrary::BuildSoundManager(Engine::World& world, int players) {
  Engine::GameObject& root = world.CreateGameObject("SoundManager");
  SoundManager& manager = root.AddComponent<SoundManager>();
  // The players must be direct children of this object, because SoundManager searches only the
  // pool's immediate children.
  Engine::GameObject& pool = world.CreateGameObject("Pool", &root.GetTransform());
  manager.poolTrans = pool;
  for (int i = 0; i < players; ++i) {
    Engine::GameObject& go = world.CreateGameObject("PlayingSound", &pool.GetTransform());
    auto& source = go.AddComponent<Engine::AudioSource>();
    auto& player = go.AddComponent<PlayingSound>();
    player.audioSource = source;
    // An inactive object is what marks a player as idle; left active, it would count as busy and
    // not be picked for a new sound.
    go.SetActive(false);
  }
  return manager;
}

}  // namespace CoreSound
