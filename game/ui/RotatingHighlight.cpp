/*
 * Lowers the z angle by a fixed amount per physics step; the default 2 gives a full turn in 180
 * steps.
 */
#include "game/ui/RotatingHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace CoreUI {

void RotatingHighlight::FixedUpdate() {
  if (!GetGameObject().ActiveInHierarchy() || !isRotating) return;
  Engine::Transform& t = GetTransform();
  glm::vec3 euler = t.LocalEulerAngles();
  euler.z -= speed;
  t.SetLocalEulerAngles(euler);
}

}  // namespace CoreUI
