#include "game/scene/AnimatorPoses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace AnimatorPoses {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float SQUEEZE_TIME = 0.45f;
constexpr float LUNGE_TIME = 0.45f;
constexpr float BREATH_TIME = 1.3f;
constexpr float SWAY_TIME = 2.1f;
constexpr float TOPPLE_TIME = 0.4f;
constexpr glm::vec3 X_AXIS{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 Y_AXIS{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 Z_AXIS{0.0f, 0.0f, 1.0f};
/// Arms hang this far (radians) away from the body.
constexpr float ARM_SPREAD = 0.18f;

const glm::mat4 IDENTITY(1.0f);

float Wave(float seconds, float period) {
  return std::sin(2.0f * PI * seconds / period);
}

// Rises from 0 to 1 and back over the lunge; 0 after it.
float Lunge(float seconds) {
  return seconds >= LUNGE_TIME ? 0.0f : std::sin(PI * seconds / LUNGE_TIME);
}

// 0 to 1 over the topple, easing in as a falling body does.
float Topple(float seconds) {
  const float k = std::clamp(seconds / TOPPLE_TIME, 0.0f, 1.0f);
  return k * k;
}

// Turning about X by a negative angle swings a hanging limb forward (towards +z).
glm::mat4 Swing(float forward, float outward, float side) {
  glm::mat4 m = glm::rotate(IDENTITY, side * outward, Z_AXIS);
  return glm::rotate(m, -forward, X_AXIS);
}

}  // namespace

glm::mat4 HandReload(float stateSeconds) {
  const float k = std::sin(PI * std::fmod(stateSeconds, SQUEEZE_TIME) / SQUEEZE_TIME);
  return glm::scale(IDENTITY, {1.0f - 0.14f * k, 1.0f + 0.05f * k, 1.0f - 0.10f * k});
}

glm::mat4 EnemyIdle(float stateSeconds) {
  const float breath = 0.5f + 0.5f * Wave(stateSeconds, BREATH_TIME);
  glm::mat4 m = glm::rotate(IDENTITY, 0.04f * Wave(stateSeconds, SWAY_TIME), Z_AXIS);
  return glm::scale(m, {1.0f + 0.015f * breath, 1.0f + 0.025f * breath, 1.0f + 0.015f * breath});
}

glm::mat4 EnemyKnock(float stateSeconds) {
  const float k = Lunge(stateSeconds);
  if (k == 0.0f) return IDENTITY;
  glm::mat4 m = glm::translate(IDENTITY, {0.0f, 0.05f * k, 0.3f * k});
  m = glm::rotate(m, 0.3f * k, X_AXIS);
  return glm::scale(m, glm::vec3(1.0f + 0.1f * k));
}

glm::mat4 EnemyFall(float stateSeconds) {
  const float topple = Topple(stateSeconds);
  // A small hop as the hit lands, then down on its back.
  const float hop = 0.12f * std::sin(PI * std::min(stateSeconds / TOPPLE_TIME, 1.0f));
  const float sink =
      std::clamp((stateSeconds - TOPPLE_TIME) / (FALL_TIME - TOPPLE_TIME), 0.0f, 1.0f);
  glm::mat4 m = glm::translate(IDENTITY, {0.0f, hop - 0.2f * sink, 0.0f});
  m = glm::rotate(m, -0.5f * PI * topple, X_AXIS);
  return glm::scale(m, glm::vec3(1.0f - sink));
}

glm::mat4 EnemyArmIdle(float side, float stateSeconds) {
  // The arms swing against each other.
  return Swing(0.12f * side * Wave(stateSeconds, SWAY_TIME), ARM_SPREAD, side);
}

glm::mat4 EnemyArmKnock(float side, float stateSeconds) {
  const float k = Lunge(stateSeconds);
  // The right arm punches straight ahead; the left one comes up to guard.
  return side > 0.0f ? Swing(1.5f * k, ARM_SPREAD * (1.0f - k), side)
                     : Swing(0.9f * k, ARM_SPREAD + 0.25f * k, side);
}

glm::mat4 EnemyArmFall(float side, float stateSeconds) {
  const float k = Topple(stateSeconds);
  return Swing(2.4f * k, ARM_SPREAD + 0.5f * k, side);
}

glm::mat4 EnemyLegKnock(float side, float stateSeconds) {
  const float k = Lunge(stateSeconds);
  return glm::rotate(IDENTITY, side < 0.0f ? -0.45f * k : 0.25f * k, X_AXIS);
}

glm::mat4 EnemyLegFall(float side, float stateSeconds) {
  const float k = Topple(stateSeconds);
  return glm::rotate(glm::rotate(IDENTITY, -0.6f * k, X_AXIS), side * 0.2f * k, Z_AXIS);
}

glm::mat4 EnemyHeadIdle(float stateSeconds) {
  return glm::rotate(IDENTITY, 0.18f * Wave(stateSeconds, 2.0f * SWAY_TIME), Y_AXIS);
}

glm::mat4 EnemyHeadKnock(float stateSeconds) {
  return glm::rotate(IDENTITY, 0.25f * Lunge(stateSeconds), X_AXIS);
}

}  // namespace AnimatorPoses
