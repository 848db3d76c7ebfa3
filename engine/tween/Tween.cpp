#include "engine/tween/Tween.h"

namespace Engine {

void TweenManager::Update(float /*deltaTime*/) {}

}  // namespace Engine
