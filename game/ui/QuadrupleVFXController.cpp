#include "game/ui/QuadrupleVFXController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace CoreUI {

void QuadrupleVFXController::Play(Engine::Transform* parent, bool isLoop1, bool isLoop2,
                                  bool isLoop3, bool isLoop4) {
  if (parent) {
    Engine::Transform& own = GetTransform();
    own.SetParent(parent, true);
    own.SetLocalScale(glm::vec3(1.0f));
    // Only screen elements have an anchored position; a 3D effect keeps its local place.
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&own)) rect->SetAnchoredPosition({});
  }
  if (ps1) ps1->loop = isLoop1;
  if (ps2) ps2->loop = isLoop2;
  if (ps3) ps3->loop = isLoop3;
  if (ps4) ps4->loop = isLoop4;
  GetGameObject().SetActive(true);
  if (ps1) ps1->Stop();
  if (ps2) ps2->Stop();
  if (ps3) ps3->Stop();
  if (ps4) ps4->Stop();
  if (ps1) ps1->Play();
  if (ps2) ps2->Play();
  if (ps3) ps3->Play();
  if (ps4) ps4->Play();
}

void QuadrupleVFXController::Stop() {
  if (ps1) ps1->Stop();
  if (ps2) ps2->Stop();
  if (ps3) ps3->Stop();
  if (ps4) ps4->Stop();
  GetGameObject().SetActive(false);
}

}  // namespace CoreUI
