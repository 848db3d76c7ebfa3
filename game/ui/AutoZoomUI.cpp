/*
 * Keeps an element's scale swinging between minSize and maxSize: the completion of each leg starts
 * the opposite one, so the loop runs until OnDisable kills the tween.
 */
#include "game/ui/AutoZoomUI.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace CoreUI {

void AutoZoomUI::OnEnable() {
  Engine::Tweens::Kill(GetTransform());
  // A size counts as set when either axis is nonzero, so (0.9, 0) still pulses, while a zero
  // duration on either leg selects the fixed scale.
  const bool sized = (minSize.x != 0.0f || minSize.y != 0.0f) &&
                     (maxSize.x != 0.0f || maxSize.y != 0.0f) && zoominDuration > 0.0f &&
                     zoomoutDuration > 0.0f;
  if (sized) {
    ZoomIn();
  } else {
    GetTransform().SetLocalScale({1.0f, 1.0f, 0.0f});
  }
}

void AutoZoomUI::OnDisable() {
  Engine::Tweens::Kill(GetTransform());
}

void AutoZoomUI::ZoomIn() {
  Engine::Transform& t = GetTransform();
  t.SetLocalScale({minSize.x, minSize.y, 0.0f});
  Engine::Tweens::Scale(t, glm::vec3(maxSize.x, maxSize.y, 0.0f), zoominDuration)
      .SetEase(zoominEase)
      .OnComplete([this] { ZoomOut(); });
}

void AutoZoomUI::ZoomOut() {
  Engine::Transform& t = GetTransform();
  t.SetLocalScale({maxSize.x, maxSize.y, 0.0f});
  Engine::Tweens::Scale(t, glm::vec3(minSize.x, minSize.y, 0.0f), zoomoutDuration)
      .SetEase(zoomoutEase)
      .OnComplete([this] { ZoomIn(); });
}

}  // namespace CoreUI
