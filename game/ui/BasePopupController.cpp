/*
 * Drives a popup with scale tweens on its panel and alpha tweens on its backdrop, using isScaling
 * to keep the close button inert during a zoom. InitUI leaves the panel at scale 0 with isScaling
 * set, so a zoom in must follow before the popup can be closed by its button. Callbacks wait in
 * members until their tween completes.
 */
#include "game/ui/BasePopupController.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace CoreUI {
namespace {

// Keyed to the image, which lets a later Kill on that image stop this fade before another starts.
void FadeShadow(Engine::Image& image, float alpha, float duration) {
  Engine::Tweens::Alpha(
      image, [&image] { return image.Color(); }, [&image](glm::vec4 c) { image.SetColor(c); },
      alpha, duration);
}

}  // namespace

void BasePopupController::InitUI(Action initAct) {
  if (content) {
    Engine::Tweens::Kill(content->GetTransform());
    content->GetTransform().SetLocalScale(glm::vec3(0.0f));
  }
  isScaling = true;
  if (shadowImg) {
    Engine::Tweens::Kill(*shadowImg);
    shadowImg->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    FadeShadow(*shadowImg, MAX_FADE, DURATION);
  }
  if (closeBtn) {
    // InitUI runs on every opening, so without this each one would add another close handler.
    closeBtn->onClick.RemoveAllListeners();
    closeBtn->onClick.AddListener([this] {
      if (!isScaling) ClosePopup(nullptr);
    });
  }
  GetGameObject().SetActive(true);
  if (initAct) initAct();
}

void BasePopupController::Show() {
  InitUI(nullptr);
  ZoomInContentRect(nullptr);
}

void BasePopupController::ZoomInContentRect(Action completedAct) {
  if (Engine::Time::timeScale() == 1.0f && content) {
    zoomInAct_ = std::move(completedAct);
    Engine::Tweens::Scale(content->GetTransform(), 1.0f, DURATION).OnComplete([this] {
      isScaling = false;
      // Moved out and cleared before the call, so an act that starts another zoom in can store its
      // own callback.
      Action act = std::move(zoomInAct_);
      zoomInAct_ = nullptr;
      if (act) act();
    });
    return;
  }
  // Paused or slowed (the no-connection popup): show it whole at once.
  if (shadowImg) {
    Engine::Tweens::Kill(*shadowImg);
    shadowImg->SetColor({0.0f, 0.0f, 0.0f, MAX_FADE});
  }
  if (content) content->GetTransform().SetLocalScale(glm::vec3(1.0f));
  isScaling = false;
  if (completedAct) completedAct();
}

void BasePopupController::ZoomOutContentRect(Action act) {
  isScaling = true;
  if (!content) {
    isScaling = false;
    GetGameObject().SetActive(false);
    if (act) act();
    return;
  }
  zoomOutAct_ = std::move(act);
  Engine::Tweens::Scale(content->GetTransform(), 0.0f, DURATION).OnComplete([this] {
    isScaling = false;
    GetGameObject().SetActive(false);
    Action done = std::move(zoomOutAct_);
    zoomOutAct_ = nullptr;
    if (done) done();
  });
}

void BasePopupController::ClosePopup(Action act) {
  // An unfinished zoom in would otherwise keep growing the panel against the zoom out.
  if (content) Engine::Tweens::Kill(content->GetTransform());
  ZoomOutContentRect(std::move(act));
  if (shadowImg) {
    Engine::Tweens::Kill(*shadowImg);
    FadeShadow(*shadowImg, 0.0f, DURATION);
  }
}

}  // namespace CoreUI
