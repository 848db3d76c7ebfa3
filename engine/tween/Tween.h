#pragma once

namespace Engine {

/// Runs the tweens of one World. (Placeholder until the tween module lands.)
class TweenManager {
 public:
  /// Advances every live tween by `deltaTime` seconds of scaled time.
  void Update(float deltaTime);
};

}  // namespace Engine
