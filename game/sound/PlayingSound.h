#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
struct AudioClip;
}  // namespace Engine

namespace CoreSound {

/// One player of the sound pool: idle while its object is inactive, busy while active. Its
/// object's name is the name of the last sound it played.
class PlayingSound : public Engine::Component {
 public:
  /// Configured: the source that plays this player's clip.
  Engine::Ref<Engine::AudioSource> audioSource;

  /// Names the object `soundId`, sets the source up and activates the object; starts the clip
  /// after `delayTime` seconds when positive, else at once.
  void Init(std::string_view soundId, std::shared_ptr<const Engine::AudioClip> audioClip,
            bool isLoop, float clipVolume, float delayTime);
  /// Stops the source and returns the player to the pool.
  void StopPlaying();

  /// Returns the player to the pool once its clip has ended.
  void Update() override;
};

}  // namespace CoreSound
