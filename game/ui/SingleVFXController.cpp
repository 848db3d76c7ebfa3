#include "game/ui/SingleVFXController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace CoreUI {

void SingleVFXController::Play(Engine::Transform* parent, bool isLoop1) {
  if (parent) {
    Engine::Transform& own = GetTransform();
    own.SetParent(parent, true);
    own.SetLocalScale(glm::vec3(1.0f));
    // Only screen elements have an anchored position; a 3D effect keeps its local place.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&own)) rect->SetAnchoredPosition({});
  }
  if (ps) ps->loop = isLoop1;
  GetGameObject().SetActive(true);
  if (ps) ps->Stop();
  if (ps) ps->Play();
}

void SingleVFXController::Stop() {
  if (ps) ps->Stop();
  GetGameObject().SetActive(false);
}

}  // namespace CoreUI
