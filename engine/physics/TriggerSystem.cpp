#include "engine/physics/TriggerSystem.h"

namespace Engine {

void TriggerSystem::Step() {}

}  // namespace Engine
