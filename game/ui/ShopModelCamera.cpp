#include "game/ui/ShopModelCamera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

/// A model without any mesh is framed as if it were this many units across.
constexpr float FALLBACK_RADIUS = 1.0f;

}  // namespace

Engine::RectTransform* ShopModelCamera::ShownPreviewArea() {
  UIManager* ui = UIManager::Instance->Get();
  ShopScreen* shop = ui ? ui->shopScr.Get() : nullptr;
  if (!shop || shop->IsDestroyed() || shop->GetGameObject().IsDestroyed() ||
      !shop->GetGameObject().ActiveInHierarchy())
    return nullptr;
  Engine::Transform* area = shop->GetTransform().Find(PREVIEW_AREA);
  return area ? dynamic_cast<Engine::RectTransform*>(area) : nullptr;
}

Engine::GameObject* ShopModelCamera::PreviewModel() const {
  const AddressablesManager* owner = loader.Get();
  Engine::Transform* models = owner ? owner->modelTrans.Get() : nullptr;
  if (!models) return nullptr;
  // The newest live model: a replaced one stays a child until the end of its frame.
  const std::vector<Engine::Transform*>& children = models->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Engine::GameObject& model = (*it)->GetGameObject();
    if (!model.IsDestroyed() && model.ActiveInHierarchy()) return &model;
  }
  return nullptr;
}

void ShopModelCamera::LateUpdate() {
  Engine::Camera* camera = cam.Get();
  if (!camera) return;
  Engine::RectTransform* area = ShownPreviewArea();
  Engine::GameObject* model = area ? PreviewModel() : nullptr;
  const glm::vec2 screen = Engine::Input::screenSize();
  glm::vec4 viewport{0.0f};
  if (model && screen.x > 0.0f && screen.y > 0.0f) {
    area->SyncLayoutChain();
    const std::array<glm::vec3, 4> corners = area->WorldCorners();
    // Bottom left and top right, clipped to the screen.
    const glm::vec2 low = glm::clamp(glm::vec2(corners[0]) / screen, 0.0f, 1.0f);
    const glm::vec2 high = glm::clamp(glm::vec2(corners[2]) / screen, 0.0f, 1.0f);
    viewport = {low, high - low};
  }
  const bool shown = viewport.z > 0.0f && viewport.w > 0.0f;
  if (shown) {
    camera->viewport = viewport;
    Frame(*camera, *model, (viewport.z * screen.x) / (viewport.w * screen.y));
  }
  if (camera->IsEnabled() != shown) camera->SetEnabled(shown);
}

void ShopModelCamera::Frame(Engine::Camera& camera, Engine::GameObject& model, float aspect) const {
  // The model turns about its own vertical axis, so it sweeps a cylinder around its pivot: frame
  // that cylinder, and the framing holds at every yaw.
  const glm::vec3 pivot = model.GetTransform().Position();
  std::vector<Engine::MeshRenderer*> renderers;
  model.GetComponentsInChildren(renderers);
  float radius = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
  bool any = false;
  for (const Engine::MeshRenderer* renderer : renderers) {
    const glm::mat4 box = renderer->GetTransform().LocalToWorld() *
                          glm::translate(glm::mat4(1.0f), renderer->offset) *
                          glm::scale(glm::mat4(1.0f), renderer->size);
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 unit{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                           (corner & 4) ? 0.5f : -0.5f};
      const glm::vec3 d = glm::vec3(box * glm::vec4(unit, 1.0f)) - pivot;
      radius = std::max(radius, std::sqrt(d.x * d.x + d.z * d.z));
      bottom = any ? std::min(bottom, d.y) : d.y;
      top = any ? std::max(top, d.y) : d.y;
      any = true;
    }
  }
  if (!any || radius <= 0.0f) {
    radius = FALLBACK_RADIUS;
    bottom = -FALLBACK_RADIUS;
    top = FALLBACK_RADIUS;
  }
  const float tanUp = std::tan(glm::radians(camera.fieldOfView * 0.5f));
  const float tanAcross = tanUp * aspect;
  const float halfHeight = 0.5f * (top - bottom);
  // The model's middle sits `lift` half-views above the view's centre, which leaves `room`
  // half-views for its upper half.
  const float lift = 2.0f * MIDDLE_HEIGHT - 1.0f;
  const float room = FILL - lift;
  // Across: the swept diameter at the pivot's distance; up: the model's height at the near edge
  // of the cylinder, where a gun pointing at the camera looks tallest.
  const float distance =
      std::max(radius / (FILL * tanAcross), halfHeight / (room * tanUp) + radius);
  const glm::vec3 middle = pivot + glm::vec3(0.0f, 0.5f * (top + bottom), 0.0f);
  Engine::Transform& t = camera.GetTransform();
  t.SetEulerAngles({PITCH, 0.0f, 0.0f});
  // Aim below the middle by the lift, measured across the view at the pivot's distance.
  const glm::vec3 aim = middle - t.Up() * (lift * distance * tanUp);
  t.SetPosition(aim - t.Forward() * distance);
  camera.nearClip = std::max(0.01f, 0.5f * (distance - radius));
  camera.farClip = distance + radius + std::max(radius, halfHeight) + 1.0f;
}

}  // namespace CoreUI
