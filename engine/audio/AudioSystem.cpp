#include "engine/audio/AudioSystem.h"

namespace Engine {

void AudioSystem::Update(float /*realSeconds*/) {}

}  // namespace Engine
