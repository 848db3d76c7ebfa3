/*
 * Sends a touched group's bullets to the hand one after another: the trigger announces the full
 * count, then a coroutine starts the flights, and each arrival adds one bullet.
 */
#include "game/track/FreeBulletsController.h"

#include "engine/physics/BoxCollider.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {

void FreeBulletsController::OnTriggerEnter(Engine::BoxCollider& other) {
  if (!other.CompareTag("Hand")) return;
  HandController* hand = TrackLinks::Hand();
  if (!hand || hand->isFullBullets) return;
  // ClearMap destroys a group marked here instead of pooling it.
  isCompleted = true;
  hand->CountTotalBullets(static_cast<int>(bullets.size()));
  StartCoroutine(SendBullets(), "SendBullets");
}

Engine::Routine FreeBulletsController::SendBullets() {
  for (std::size_t i = 0; i < bullets.size(); ++i) {
    // The first bullet doesn't wait, so three bullets start at about 0, 0.1 and 0.2 s.
    if (i > 0) co_await Engine::Seconds{BULLET_INTERVAL};
    if (FreeBulletModel* bullet = bullets[i].Get()) {
      bullet->Moving([] {
        if (HandController* hand = TrackLinks::Hand()) hand->IncreaseBullett(1);
      });
    }
  }
}

}  // namespace GamePlay
