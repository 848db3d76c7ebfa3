#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// Marks its object as a moving body (the hand's body, a gun, a fired bullet), like a kinematic
/// rigidbody: the colliders of this object and of its descendants can meet any collider, while
/// two colliders without a moving body never meet.
class MovingBody : public Component {
 public:
  /// `transform`'s object or one of its ancestors carries an enabled MovingBody.
  [[nodiscard]] static bool Carries(const Transform& transform);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
