/*
 * Tells whether a transform sits under an enabled moving body, and has the colliders below looked
 * up again when one is switched on or off.
 */
#include "engine/physics/MovingBody.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerSystem.h"

namespace Engine {

bool MovingBody::Carries(const Transform& transform) {
  for (const Transform* t = &transform; t; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      const auto* body = Detail::ComponentAs<const MovingBody>(component.get());
      if (body && body->IsEnabled() && !body->IsDestroyed()) return true;
    }
  }
  return false;
}

void MovingBody::OnEnable() {
  GetGameObject().GetWorld().Triggers().MarkMovingChanged(GetTransform());
}

// Another enabled body above may still carry these colliders, so they are marked, not cleared.
void MovingBody::OnDisable() {
  GetGameObject().GetWorld().Triggers().MarkMovingChanged(GetTransform());
}

}  // namespace Engine
