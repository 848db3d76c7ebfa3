/*
 * Hands its own object and four effects to the shared EffectPlayback helpers; Play pairs each
 * effect with its own loop flag, and Stop passes the same four.
 */
#include "game/ui/QuadrupleVFXController.h"

#include "game/ui/EffectPlayback.h"

namespace CoreUI {

void QuadrupleVFXController::Play(Engine::Transform* parent, bool isLoop1, bool isLoop2,
                                  bool isLoop3, bool isLoop4) {
  EffectPlayback::Play(GetGameObject(), parent,
                       {{&ps1, isLoop1}, {&ps2, isLoop2}, {&ps3, isLoop3}, {&ps4, isLoop4}});
}

void QuadrupleVFXController::Stop() {
  EffectPlayback::Stop(GetGameObject(), {&ps1, &ps2, &ps3, &ps4});
}

}  // namespace CoreUI
