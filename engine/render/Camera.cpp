/*
 * Finds the main camera and converts between world space and screen pixels. ViewMatrix takes the
 * eye and axes from the transform and ProjectionMatrix the lens from the fields;
 * WorldToScreenPoint applies their product and ScreenToWorldPoint its inverse. Both conversions
 * work within the viewport's pixel rectangle, so the aspect is the rectangle's, not the whole
 * screen's.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

Camera* Camera::Main() {
  std::vector<GameObject*> tagged;
  World::Current().FindGameObjectsWithTag("MainCamera", tagged);
  for (GameObject* go : tagged) {
    // Tagged objects without an active, enabled camera are passed over; the first that has one
    // wins.
    if (auto* cam = go->GetComponent<Camera>(); cam && cam->IsActiveAndEnabled()) return cam;
  }
  return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::vec3 eye = t.Position();
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspect;
    return glm::orthoLH_ZO(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspectiveLH_ZO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, glm::vec2 screen) const {
  const glm::vec2 size = screen * glm::vec2(viewport.z, viewport.w);
  const glm::vec4 clip = ProjectionMatrix(size.x / size.y) * ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // Maps -1..1 to pixels, then shifts by the viewport's corner: x = 0.5 in a full viewport 1000 px
  // wide gives (0.25 + 0.5) * 1000 = 750.
  const glm::vec2 px = (glm::vec2(ndc) * 0.5f + 0.5f) * size + screen * glm::vec2(viewport);
  return {px, clip.w};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 p, glm::vec2 screen) const {
  const glm::vec2 size = screen * glm::vec2(viewport.z, viewport.w);
  const glm::vec2 ndc = ((glm::vec2(p) - screen * glm::vec2(viewport)) / size) * 2.0f - 1.0f;
  const glm::mat4 inv = glm::inverse(ProjectionMatrix(size.x / size.y) * ViewMatrix());
  // A point on the ray through the pixel, then walk `p.z` units along the view direction.
  const glm::vec4 nearPoint = inv * glm::vec4(ndc, 0.0f, 1.0f);
  const glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
  const glm::vec3 dir = glm::normalize(b - a);
  const glm::vec3 eye = GetTransform().Position();
  const float along = glm::dot(dir, GetTransform().Forward());
  // Depth counts along the forward axis, not along the ray: where `along` is 0.5, a depth of 10
  // walks 20 units.
  return eye + dir * (p.z / (along != 0.0f ? along : 1.0f));
}

}  // namespace Engine
