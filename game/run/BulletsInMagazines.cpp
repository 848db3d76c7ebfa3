/*
 * Switches a magazine's bullet visuals on and off by position; showing never hides, so a smaller
 * count needs HideAllBullets first.
 */
#include "game/run/BulletsInMagazines.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace GamePlay {

void BulletsInMagazines::HideAllBullets() {
  for (const Engine::Ref<Engine::Transform>& bullet : bullets) {
    if (bullet) bullet->GetGameObject().SetActive(false);
  }
}

void BulletsInMagazines::ShowBullets(int amount) {
  // A negative amount shows nothing.
  const int shown = std::min(amount, static_cast<int>(bullets.size()));
  for (int i = 0; i < shown; ++i) {
    if (bullets[i]) bullets[i]->GetGameObject().SetActive(true);
  }
}

}  // namespace GamePlay
