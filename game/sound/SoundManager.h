#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/Singleton.h"
#include "game/sound/SoundRecord.h"

namespace Engine {
class AudioSource;
}  // namespace Engine

namespace CoreSound {

class PlayingSound;

/// Plays the game's named sounds ("Sounds/<name>") on a fixed pool of players. The sound setting
/// is consulted at every play. Reached as SoundManager::Instance().
class SoundManager : public Singleton<SoundManager> {
 public:
  /// Resource folder of the clips.
  static constexpr std::string_view SOUNDS_PATH = "Sounds/";

  /// Configured: the parent of the pool; each child is one player.
  Engine::Ref<Engine::GameObject> poolTrans;
  /// Optional, owned by whoever attaches it (a test): every sound started and every busy player
  /// stopped is appended while it is set. Null in the game.
  SoundRecord* record = nullptr;

  /// Plays `soundName` on the first idle player; returns the clip's length in seconds, or 0
  /// when the sound is off, every player is busy or there is no such clip. `delayTime` in
  /// seconds; 0 or below starts at once.
  float Play(std::string_view soundName, bool isLoop = false, float clipVolume = 1.0f,
             float delayTime = -1.0f);
  /// Plays `soundName` once (not looped, volume 1, at once) when there is a sound manager.
  static void PlayOnce(std::string_view soundName);
  /// Stops every busy player whose name differs from `exceptionId` ("" stops all).
  void StopAllSound(std::string_view exceptionId);
  /// Stops every busy player named `soundId`.
  void StopSound(std::string_view soundId);
  /// A busy player is named `soundId`.
  [[nodiscard]] bool CheckPlayingSound(std::string_view soundId) const;
  /// The source of the first busy player named `soundId`, or null.
  [[nodiscard]] Engine::AudioSource* GetAudioSourceById(std::string_view soundId) const;
  /// The first idle player in sibling order, or null.
  [[nodiscard]] PlayingSound* GetPlayingSoundFromPool() const;

 private:
  void Stop(const Engine::GameObject& go, PlayingSound& player);
};

}  // namespace CoreSound
