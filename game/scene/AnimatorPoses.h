#pragma once

#include <glm/mat4x4.hpp>

/// The poses the scene gives its animators' states, in the animated object's own space.
///
/// The enemy's figure faces +z in its own space and stands on its origin; its limbs turn about
/// their pivots (shoulders, hips, neck). `side` is -1 for a left limb and +1 for a right one.
namespace AnimatorPoses {

/// The hand's "Reload" state: the palm squeezes, 0.45 s a squeeze, for as long as it lasts.
[[nodiscard]] glm::mat4 HandReload(float stateSeconds);

/// The enemy's "Idle" state: it breathes and sways a little, for as long as it lasts.
[[nodiscard]] glm::mat4 EnemyIdle(float stateSeconds);
/// An enemy's "Knock" state: one lunge at the hand over 0.45 s, then it stands still.
[[nodiscard]] glm::mat4 EnemyKnock(float stateSeconds);
/// The enemy's "Fall" state: it topples backwards over 0.4 s, then sinks away, gone after
/// FALL_TIME.
[[nodiscard]] glm::mat4 EnemyFall(float stateSeconds);
/// Seconds after which a fallen enemy has sunk out of sight.
inline constexpr float FALL_TIME = 0.85f;

/// The arms: hanging a little away from the body and swinging at rest; the right arm punches
/// and the left one guards in "Knock"; both fly up in "Fall".
[[nodiscard]] glm::mat4 EnemyArmIdle(float side, float stateSeconds);
[[nodiscard]] glm::mat4 EnemyArmKnock(float side, float stateSeconds);
[[nodiscard]] glm::mat4 EnemyArmFall(float side, float stateSeconds);
/// The legs: a step forward with the left leg in "Knock", kicked up in "Fall".
[[nodiscard]] glm::mat4 EnemyLegKnock(float side, float stateSeconds);
[[nodiscard]] glm::mat4 EnemyLegFall(float side, float stateSeconds);
/// The head: a slow look around at rest, thrust forward with the lunge.
[[nodiscard]] glm::mat4 EnemyHeadIdle(float stateSeconds);
[[nodiscard]] glm::mat4 EnemyHeadKnock(float stateSeconds);

}  // namespace AnimatorPoses
