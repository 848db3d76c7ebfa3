/*
 * Adds speed times the smoothed frame time to the local angles, then reads the yaw back from the
 * transform.
 */
#include "game/track/AutoRotatingModel.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace GamePlay {

void AutoRotatingModel::Update() {
  Engine::Transform& t = GetTransform();
  const glm::vec3 angles = t.LocalEulerAngles() + speed * Engine::Time::smoothDeltaTime();
  t.SetLocalEulerAngles(angles);
  lastYaw_ = t.LocalEulerAngles().y;
}

}  // namespace GamePlay
