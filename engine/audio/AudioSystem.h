#pragma once

namespace Engine {

/// Plays the audio sources of one World. (Placeholder.)
class AudioSystem {
 public:
  /// Advances playing sources by `realSeconds`. Called by the World.
  void Update(float realSeconds);
};

}  // namespace Engine
