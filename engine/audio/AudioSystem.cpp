#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

void AudioSystem::Update(float realSeconds) {
  const std::lock_guard lock(mutex_);
  for (AudioSource* source : sources_) {
    if (!source->IsPlaying()) continue;
    source->Snapshot();
    if (paused_ || deviceDriven_) continue;
    // Started during this frame: its sound begins now, so this frame's time is not its own.
    if (source->startFrame_ == source->GetGameObject().GetWorld().GetTime().frameCount) continue;
    source->Advance(realSeconds);
  }
}

void AudioSystem::Mix(float* out, int frames, int sampleRate, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  const std::lock_guard lock(mutex_);
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
  std::fill(out, out + count, 0.0f);
  mixedFrames_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
  if (paused_ || sampleRate <= 0) return;
  for (AudioSource* source : sources_)
    source->MixInto(out, frames, sampleRate, channels);
  const float gain = std::clamp(listenerVolume_, 0.0f, 1.0f);
  Limit(out, frames, sampleRate, channels, gain);
}

float AudioSystem::SoftClip(float x) noexcept {
  const float magnitude = std::abs(x);
  if (magnitude <= LIMIT_THRESHOLD) return x;
  constexpr float room = LIMIT_CEILING - LIMIT_THRESHOLD;
  const float bent = LIMIT_THRESHOLD + room * std::tanh((magnitude - LIMIT_THRESHOLD) / room);
  return std::copysign(bent, x);
}

void AudioSystem::Limit(float* out, int frames, int sampleRate, int channels, float gain) noexcept {
  // One gain for all channels of a frame, so the stereo image does not move while it works.
  // In double: a float envelope this close to 1 stops rising once a step is under half an ulp.
  const double attack = std::exp(-1.0 / (LIMIT_ATTACK_SECONDS * static_cast<double>(sampleRate)));
  const double release = std::exp(-1.0 / (LIMIT_RELEASE_SECONDS * static_cast<double>(sampleRate)));
  // Close enough to unity to snap to it, so that a quiet mix comes out bit for bit as it went in.
  constexpr double AT_REST = 1.0 - 1e-6;
  double envelope = limiterGain_;
  for (int f = 0; f < frames; ++f) {
    float* frame = out + static_cast<std::size_t>(f) * static_cast<std::size_t>(channels);
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
      frame[c] *= gain;
      peak = std::max(peak, std::abs(frame[c]));
    }
    const double wanted = peak > LIMIT_THRESHOLD ? LIMIT_THRESHOLD / peak : 1.0;
    envelope = wanted + (envelope - wanted) * (wanted < envelope ? attack : release);
    if (envelope > AT_REST) envelope = 1.0;
    if (envelope == 1.0 && peak <= LIMIT_THRESHOLD) continue;
    const auto scale = static_cast<float>(envelope);
    for (int c = 0; c < channels; ++c)
      frame[c] = SoftClip(frame[c] * scale);
  }
  limiterGain_ = envelope;
}

std::size_t AudioSystem::PlayingCount() const noexcept {
  const std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      sources_.begin(), sources_.end(), [](const AudioSource* s) { return s->IsPlaying(); }));
}

void AudioSystem::StopAll() {
  const std::lock_guard lock(mutex_);
  for (AudioSource* source : sources_)
    source->Stop();
}

void AudioSystem::Register(AudioSource& source) {
  const std::lock_guard lock(mutex_);
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
    sources_.push_back(&source);
  }
}

void AudioSystem::Unregister(AudioSource& source) {
  const std::lock_guard lock(mutex_);
  const auto it = std::find(sources_.begin(), sources_.end(), &source);
  if (it != sources_.end()) sources_.erase(it);
}

}  // namespace Engine
