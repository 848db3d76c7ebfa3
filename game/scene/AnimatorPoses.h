#pragma once

#include <glm/mat4x4.hpp>

/// The poses the scene gives its animators' states, in the animated object's own space.
namespace AnimatorPoses {

/// The hand's "Reload" state: the palm squeezes, 0.45 s a squeeze, for as long as it lasts.
[[nodiscard]] glm::mat4 HandReload(float stateSeconds);
/// An enemy's "Knock" state: one lunge at the hand over 0.45 s, then it stands still.
[[nodiscard]] glm::mat4 EnemyKnock(float stateSeconds);

}  // namespace AnimatorPoses
