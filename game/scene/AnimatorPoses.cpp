#include "game/scene/AnimatorPoses.h"

#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace AnimatorPoses {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float SQUEEZE_TIME = 0.45f;
constexpr float LUNGE_TIME = 0.45f;

}  // namespace

glm::mat4 HandReload(float stateSeconds) {
  const float k = std::sin(PI * std::fmod(stateSeconds, SQUEEZE_TIME) / SQUEEZE_TIME);
  return glm::scale(glm::mat4(1.0f), {1.0f - 0.14f * k, 1.0f + 0.05f * k, 1.0f - 0.10f * k});
}

glm::mat4 EnemyKnock(float stateSeconds) {
  if (stateSeconds >= LUNGE_TIME) return glm::mat4(1.0f);
  const float k = std::sin(PI * stateSeconds / LUNGE_TIME);
  glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, 0.05f * k, -0.35f * k});
  m = glm::rotate(m, -0.35f * k, glm::vec3(1.0f, 0.0f, 0.0f));
  return glm::scale(m, glm::vec3(1.0f + 0.12f * k));
}

}  // namespace AnimatorPoses
