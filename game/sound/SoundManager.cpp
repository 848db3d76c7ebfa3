/*
 * Turns a sound name into a clip path, takes an idle player from the pool and hands it the clip.
 * The pool's state lives in the objects themselves: active means busy, and the object's name is
 * the sound's id. Stopping and lookup therefore walk the busy children and compare names, and
 * several players may carry the same name at once.
 */
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/sound/PlayingSound.h"

namespace CoreSound {
namespace {

// Calls `visit` with every busy player in sibling order until it answers true.
template <typename F>
void ForEachBusy(const Engine::Ref<Engine::GameObject>& pool, F visit) {
  if (!pool) return;
  for (Engine::Transform* child : pool->GetTransform().Children()) {
    Engine::GameObject& go = child->GetGameObject();
    if (!go.ActiveSelf()) continue;
    // A child without a PlayingSound is skipped; a visitor that returns false lets the walk go on.
    if (PlayingSound* player = go.GetComponent<PlayingSound>(); player && visit(go, *player)) {
      return;
    }
  }
}

}  // namespace

float SoundManager::Play(std::string_view soundName, bool isLoop, float clipVolume,
                         float delayTime) {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  // A missing data manager counts as sound switched off.
  if (!data || data->GetSoundStatus() != 1) return 0.0f;
  PlayingSound* player = GetPlayingSoundFromPool();
  if (!player) return 0.0f;
  // The path is put together on the stack: sounds play on every kill, in the middle of a frame.
  std::array<char, 64> buffer{};
  // Declared outside the branch because `path` only views its text and is still read by LoadClip
  // below.
  std::string longPath;
  std::string_view path;
  // The prefix takes 7 of the 64 characters, so names of up to 57 use the buffer and longer ones
  // the string.
  if (SOUNDS_PATH.size() + soundName.size() <= buffer.size()) {
    std::copy(SOUNDS_PATH.begin(), SOUNDS_PATH.end(), buffer.begin());
    std::copy(soundName.begin(), soundName.end(), buffer.begin() + SOUNDS_PATH.size());
    path = std::string_view(buffer.data(), SOUNDS_PATH.size() + soundName.size());
  } else {
    longPath = std::string(SOUNDS_PATH) + std::string(soundName);
    path = longPath;
  }
  std::shared_ptr<const Engine::AudioClip> clip = Engine::Resources::LoadClip(path);
  // The player has not been activated yet, so leaving here keeps it idle.
  if (!clip) return 0.0f;
  // Read before the clip is moved into Init. The delay is not included: a 0.5 s clip delayed by 2
  // s still returns 0.5.
  const float length = clip->Length();
  player->Init(soundName, std::move(clip), isLoop, clipVolume, delayTime);
  if (record) record->entries.push_back({SoundRecord::Kind::Play, std::string(soundName), isLoop});
  return length;
}

void SoundManager::PlayOnce(std::string_view soundName) {
  if (SoundManager* sound = Instance()) sound->Play(soundName, false, 1.0f, -1.0f);
}

void SoundManager::StopAllSound(std::string_view exceptionId) {
  ForEachBusy(poolTrans, [this, exceptionId](Engine::GameObject& go, PlayingSound& player) {
    // Answering false visits all busy players, so every copy of a sound is stopped.
    if (go.Name() != exceptionId) Stop(go, player);
    return false;
  });
}

void SoundManager::StopSound(std::string_view soundId) {
  ForEachBusy(poolTrans, [this, soundId](Engine::GameObject& go, PlayingSound& player) {
    if (go.Name() == soundId) Stop(go, player);
    return false;
  });
}

void SoundManager::Stop(const Engine::GameObject& go, PlayingSound& player) {
  if (record) record->entries.push_back({SoundRecord::Kind::Stop, go.Name(), false});
  player.StopPlaying();
}

bool SoundManager::CheckPlayingSound(std::string_view soundId) const {
  bool found = false;
  ForEachBusy(poolTrans, [soundId, &found](Engine::GameObject& go, PlayingSound&) {
    // Overwritten at each visit, but the walk ends on the first match, so a true result is not
    // lost.
    found = go.Name() == soundId;
    return found;
  });
  return found;
}

Engine::AudioSource* SoundManager::GetAudioSourceById(std::string_view soundId) const {
  Engine::AudioSource* source = nullptr;
  ForEachBusy(poolTrans, [soundId, &source](Engine::GameObject& go, PlayingSound& player) {
    if (go.Name() != soundId) return false;
    // The first match ends the search even if its source is unset, in which case the result is
    // null.
    source = player.audioSource.Get();
    return true;
  });
  return source;
}

// Reserves nothing: until Init activates the player, a second call returns the same one.
PlayingSound* SoundManager::GetPlayingSoundFromPool() const {
  if (!poolTrans) return nullptr;
  for (Engine::Transform* child : poolTrans->GetTransform().Children()) {
    Engine::GameObject& go = child->GetGameObject();
    if (go.ActiveSelf()) continue;
    if (PlayingSound* player = go.GetComponent<PlayingSound>()) return player;
  }
  return nullptr;
}

}  // namespace CoreSound
