/*
 * Plays one clip at a time and uses its object's active flag as the busy mark, which Init sets and
 * StopPlaying or Update clears.
 */
#include "game/sound/PlayingSound.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"

namespace CoreSound {

void PlayingSound::Init(std::string_view soundId,
                        std::shared_ptr<const Engine::AudioClip> audioClip, bool isLoop,
                        float clipVolume, float delayTime) {
  GetGameObject().SetName(std::string(soundId));
  Engine::AudioSource* source = audioSource.Get();
  // Without a source the object is renamed but not activated, so the player stays idle.
  if (!source) return;
  source->clip = std::move(audioClip);
  source->loop = isLoop;
  source->volume = clipVolume;
  GetGameObject().SetActive(true);
  if (delayTime > 0.0f) {
    source->PlayDelayed(delayTime);
  } else {
    source->Play();
  }
}

void PlayingSound::StopPlaying() {
  if (audioSource) audioSource->Stop();
  GetGameObject().SetActive(false);
}

void PlayingSound::Update() {
  const Engine::AudioSource* source = audioSource.Get();
  // A finished clip is noticed by polling; deactivating the object makes it available again.
  if (source && source->clip && !source->IsPlaying()) GetGameObject().SetActive(false);
}

}  // namespace CoreSound
