/*
 * Passes three particle systems, each paired with its own loop flag, to EffectPlayback in one
 * call, and stops all three the same way.
 */
#include "game/ui/TripleVFXController.h"

#include "game/ui/EffectPlayback.h"

namespace CoreUI {

void TripleVFXController::Play(Engine::Transform* parent, bool isLoop1, bool isLoop2,
                               bool isLoop3) {
  EffectPlayback::Play(GetGameObject(), parent,
                       {{&ps1, isLoop1}, {&ps2, isLoop2}, {&ps3, isLoop3}});
}

void TripleVFXController::Stop() {
  EffectPlayback::Stop(GetGameObject(), {&ps1, &ps2, &ps3});
}

}  // namespace CoreUI
