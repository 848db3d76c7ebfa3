/*
 * Forwards calls to the magazine's configured parts and stays harmless while they are unset:
 * showing or hiding bullets does nothing, the position falls back to zero, the scale to one.
 */
#include "game/run/MagazineController.h"

#include "game/run/BulletsInMagazines.h"

namespace GamePlay {

void MagazineController::HideAllBullets() {
  if (bullets) bullets->HideAllBullets();
}

void MagazineController::ShowBullets(int amount) {
  if (bullets) bullets->ShowBullets(amount);
}

glm::vec3 MagazineController::GetLocalTopPos() const {
  return top ? top->LocalPosition() : glm::vec3(0.0f);
}

glm::vec3 MagazineController::GeBulletsScale() const {
  return bullets ? bullets->GetTransform().LocalScale() : glm::vec3(1.0f);
}

}  // namespace GamePlay
