/*
 * Hands both particle systems to EffectPlayback in field order, pairing each with its own loop
 * flag on Play.
 */
#include "game/ui/DoubleVFXController.h"

#include "game/ui/EffectPlayback.h"

namespace CoreUI {

void DoubleVFXController::Play(Engine::Transform* parent, bool isLoop1, bool isLoop2) {
  EffectPlayback::Play(GetGameObject(), parent, {{&ps1, isLoop1}, {&ps2, isLoop2}});
}

void DoubleVFXController::Stop() {
  EffectPlayback::Stop(GetGameObject(), {&ps1, &ps2});
}

}  // namespace CoreUI
