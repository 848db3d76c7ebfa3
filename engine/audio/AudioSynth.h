#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"

namespace Engine {

/// Wave shapes of the tone generators.
enum class Wave { Sine, Square, Triangle, Saw };

/// Small building blocks for making the game's sounds by code: mono clips at 44100 Hz by
/// default, combined and shaped in place. Durations are seconds, frequencies hertz.
class AudioSynth {
 public:
  /// A steady tone of `amplitude` (0..1).
  static AudioClip MakeTone(std::string name, float seconds, float frequency,
                            Wave wave = Wave::Sine, float amplitude = 0.5f,
                            int sampleRate = AudioClip::DEFAULT_SAMPLE_RATE);
  /// A tone whose frequency glides linearly from `startFrequency` to `endFrequency`.
  static AudioClip MakeSweep(std::string name, float seconds, float startFrequency,
                             float endFrequency, Wave wave = Wave::Sine, float amplitude = 0.5f,
                             int sampleRate = AudioClip::DEFAULT_SAMPLE_RATE);
  /// White noise from a seeded generator (the same seed makes the same clip).
  static AudioClip MakeNoise(std::string name, float seconds, float amplitude = 0.5f,
                             std::uint32_t seed = 1,
                             int sampleRate = AudioClip::DEFAULT_SAMPLE_RATE);

  /// Fades in over `attackSeconds` from the start and out over `decaySeconds` to silence at
  /// the end; `curve` above 1 makes the fades faster at first (exponent of the ramps).
  static void ApplyEnvelope(AudioClip& clip, float attackSeconds, float decaySeconds,
                            float curve = 1.0f);
  /// One-pole low-pass filter: softens noise into thuds and whooshes.
  static void LowPass(AudioClip& clip, float cutoffFrequency);
  /// Scales the clip so that its loudest sample is `peak`; a silent clip stays silent.
  static void Normalize(AudioClip& clip, float peak = 0.9f);
  /// `a` and `b` summed (b starting `offsetSeconds` after a, resampled to a's rate and
  /// channels), each scaled by its gain, clamped to [-1, 1]; as long as the longer of the two.
  static AudioClip Mix(std::string name, const AudioClip& a, const AudioClip& b, float gainA = 1.0f,
                       float gainB = 1.0f, float offsetSeconds = 0.0f);
  /// `b` scaled by `gainB` added into `clip` in place, starting `offsetSeconds` in; `clip` grows
  /// (with silence) to hold it and the samples `b` lands on are clamped to [-1, 1]. The same as
  /// `clip = Mix(clip.name, clip, b, 1, gainB, offsetSeconds)` for a clip within [-1, 1],
  /// without copying `clip`: sequences of notes are built this way.
  static void MixInto(AudioClip& clip, const AudioClip& b, float gainB = 1.0f,
                      float offsetSeconds = 0.0f);
};

}  // namespace Engine
