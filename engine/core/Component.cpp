/*
 * Forwards a component's queries to its GameObject and turns changes of the enabled flag into
 * World calls. The object pointer is used untested, so the component must already be attached.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const noexcept {
  return gameObject_->GetTransform();
}
const std::string& Component::Name() const noexcept {
  return gameObject_->Name();
}
bool Component::CompareTag(std::string_view tag) const noexcept {
  return gameObject_->CompareTag(tag);
}

bool Component::IsActiveAndEnabled() const noexcept {
  return enabled_ && gameObject_->ActiveInHierarchy() && !destroyMarked_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& world = gameObject_->GetWorld();
  // The new flag is already stored; the World is told only about a live, awoken component on an
  // active object.
  if (!gameObject_->ActiveInHierarchy() || !awoken_ || destroyMarked_) return;
  if (enabled) {
    world.EnableComponent(*this);
  } else {
    world.DisableComponent(*this);
  }
}

}  // namespace Engine
