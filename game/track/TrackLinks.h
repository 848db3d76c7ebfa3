#pragma once

// The few ways the track reaches the run, the sound and the screens, kept in one place.

#include <string_view>

#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/sound/SoundManager.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIManager.h"

namespace GamePlay::TrackLinks {

/// The hand, or null before one is created.
inline HandController* Hand() {
  return HandController::instance->Get();
}

inline ObjectPoolingController* Pools() {
  return ObjectPoolingController::instance->Get();
}

inline CoreUI::UIManager* UI() {
  return CoreUI::UIManager::Instance->Get();
}

inline DataCore::DataBaseManager& Data() {
  return *DataCore::DataBaseManager::Instance();
}

/// Plays a named sound once: not looped, volume 1, no delay.
inline void PlaySound(std::string_view soundName) {
  CoreSound::SoundManager::PlayOnce(soundName);
}

/// The home screen counts the shown money from `from` to `to` over 1 s, when it exists.
inline void CountMoney(int from, int to) {
  if (CoreUI::UIManager* ui = UI(); ui && ui->homeScr) ui->homeScr->ChangingMoney(1.0f, from, to);
}

inline void Vibrate() {
  if (CoreUI::UIManager* ui = UI()) ui->Vibrate();
}

/// Hands a fired bullet back to its pool.
inline void ReturnFlyingBullet(Engine::GameObject& bullet) {
  if (ObjectPoolingController* pools = Pools()) pools->FlyingBulletMoveIntoPool(bullet);
}

}  // namespace GamePlay::TrackLinks
