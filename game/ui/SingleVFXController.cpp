/*
 * Hands its one particle system and loop flag to EffectPlayback, which plays or stops it on this
 * object.
 */
#include "game/ui/SingleVFXController.h"

#include "game/ui/EffectPlayback.h"

namespace CoreUI {

void SingleVFXController::Play(Engine::Transform* parent, bool isLoop1) {
  EffectPlayback::Play(GetGameObject(), parent, {{&ps, isLoop1}});
}

void SingleVFXController::Stop() {
  EffectPlayback::Stop(GetGameObject(), {&ps});
}

}  // namespace CoreUI
