#include "engine/audio/AudioSystem.h"

#include <algorithm>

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
  if (paused_ || sampleRate <= 0) return;
  for (AudioSource* source : sources_)
    source->MixInto(out, frames, sampleRate, channels);
  const float gain = std::clamp(listenerVolume_, 0.0f, 1.0f);
  for (std::size_t i = 0; i < count; ++i)
    out[i] = std::clamp(out[i] * gain, -1.0f, 1.0f);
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
