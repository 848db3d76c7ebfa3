#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

/// The point of a gun's model where its magazine goes in; laid out in the frame of the gun row's
/// `magazinesPool`.
struct CustomMagazinePos {
  Engine::Ref<Engine::Transform> trans;
};
