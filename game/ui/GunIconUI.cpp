/*
 * Rests a gun silhouette in its slot and flies it to a target. For the flight the icon moves into
 * the shop's effect layer, where its start and its end are anchored positions under the same
 * parent. Landing returns it to the slot with neutral rotation and scale, ready for the next Init.
 */
#include "game/ui/GunIconUI.h"

#include <string>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

ShopScreen* Shop() {
  UIManager* ui = UIManager::Instance.Get().Get();
  return ui ? ui->shopScr.Get() : nullptr;
}

}  // namespace

void GunIconUI::Init(DataCore::GunData data) {
  if (!icon) return;
  // A flight still running would keep moving and scaling the icon after PutIconBack.
  Engine::Tweens::Kill(*icon);
  myData = data;
  if (auto* image = icon->GetGameObject().GetComponent<Engine::Image>()) {
    image->SetSprite("GunShadows/" + std::to_string(data.type) + "/" + std::to_string(data.index));
    image->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
  }
  PutIconBack();
  icon->GetGameObject().SetActive(true);
  GetGameObject().SetActive(true);
}

void GunIconUI::Effect(Engine::Transform* target, float duration, Action act) {
  ShopScreen* shop = Shop();
  if (!icon || !target || !shop || !shop->effectRect || !shop->tempRect) return;
  Engine::RectTransform& effectRect = *shop->effectRect;
  Engine::RectTransform& tempRect = *shop->tempRect;

  // Keeps the icon's place on screen, so the flight starts from where it was resting.
  icon->SetParent(&effectRect, true);
  icon->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  icon->SetLocalScale(glm::vec3(1.0f));

  // Where the target sits in the effect layer: the scratch rectangle goes to the target's pivot,
  // then back under the layer keeping its place on screen.
  tempRect.SetParent(target, false);
  tempRect.SetLocalPosition(glm::vec3(0.0f));
  tempRect.SetParent(&effectRect, true);
  // Read once before the tweens start, so a target that moves during the flight is not followed.
  const glm::vec2 end = tempRect.AnchoredPosition();

  landAct_ = std::move(act);
  Engine::RectTransform* rect = icon.Get();
  // Scale and position are separate tweens of equal length; only the position tween carries the
  // landing step.
  Engine::Tweens::Scale(*rect, glm::vec3(3.0f), duration);
  Engine::Tweens::To<glm::vec2>(
      *rect, [rect] { return rect->AnchoredPosition(); },
      [rect](glm::vec2 p) { rect->SetAnchoredPosition(p); }, end, duration)
      .OnComplete([this] {
        Action landed = std::move(landAct_);
        landAct_ = nullptr;
        if (landed) landed();
        GetGameObject().SetActive(false);
        PutIconBack();
      });
}

void GunIconUI::PutIconBack() {
  if (!icon) return;
  icon->SetParent(parent.Get(), false);
  icon->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  icon->SetLocalScale(glm::vec3(1.0f));
  icon->SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace CoreUI
