#include "game/run/MagazineController.h"

#include "engine/tween/Tweens.h"
#include "game/run/BulletsInMagazines.h"

namespace GamePlay {

void MagazineController::Awake() {
  mySequence = Engine::Tweens::NewSequence();
}

void MagazineController::HideAllBullets() {
  if (bullets) bullets->HideAllBullets();
}

void MagazineController::ShowBullets(int amount) {
  if (bullets) bullets->ShowBullets(amount);
  // The bob of the magazine (down 0.5 and back) that used to be appended to `mySequence` is left
  // out: that sequence is empty and finished long before the first bullet, so it never played,
  // and a drop of 0.5 is several times the magazine's own height.
}

glm::vec3 MagazineController::GetLocalTopPos() const {
  return top ? top->LocalPosition() : glm::vec3(0.0f);
}

glm::vec3 MagazineController::GeBulletsScale() const {
  return bullets ? bullets->GetTransform().LocalScale() : glm::vec3(1.0f);
}

}  // namespace GamePlay
