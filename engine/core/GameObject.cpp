/*
 * Builds an object around its Transform, registers further components with the World, and keeps
 * the effective active state equal to the own flag combined with the parent's effective state.
 * SetActive and OnParentChanged only detect a difference; the World carries it through.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name)
    : GameObject(world, std::move(name), std::make_unique<Transform>()) {}

GameObject::GameObject(World& world, std::string name, std::unique_ptr<Transform> transform)
    : world_(&world), name_(std::move(name)) {
  transform->gameObject_ = this;
  // The transform does not pass through Attach, so its lifecycle steps are marked as done here.
  transform->awoken_ = true;
  transform->started_ = true;
  transform->enableCalled_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, std::uint8_t calls) {
  Component& c = *component;
  c.gameObject_ = this;
  c.calls_ = calls;
  // Moving the pointer leaves the component where it is, so c stays valid for Register.
  components_.push_back(std::move(component));
  world_->Register(*this, c);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_->Parent();
  const bool parentActive = parent ? parent->GetGameObject().activeInHierarchy_ : true;
  // Under an inactive parent only the own flag changes, as the object stays inactive either way.
  if (parentActive && activeInHierarchy_ != active) world_->PropagateActive(*this, active);
}

void GameObject::OnParentChanged() {
  const Transform* parent = transform_->Parent();
  const bool shouldBe = activeSelf_ && (parent ? parent->GetGameObject().activeInHierarchy_ : true);
  if (shouldBe != activeInHierarchy_) world_->PropagateActive(*this, shouldBe);
}

}  // namespace Engine
