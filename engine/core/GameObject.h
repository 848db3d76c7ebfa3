#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class World;

namespace Detail {

/// `component` as a T, or null: dynamic_cast<T*>, with the answer remembered per dynamic type.
/// A failed dynamic_cast walks the class chain comparing type names; the game asks the same
/// question of the same few classes every frame.
template <typename T>
T* ComponentAs(Component* component) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (!std::is_base_of_v<Component, Plain>) {
    return dynamic_cast<T*>(component);
  } else {
    struct Entry {
      const std::type_info* type = nullptr;
      bool isT = false;
    };
    // Direct mapped on the address of the type's type_info; a clash only costs a new cast.
    constexpr std::size_t SLOTS = 32;
    thread_local std::array<Entry, SLOTS> known{};
    const std::type_info& type = typeid(*component);
    Entry& entry = known[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % SLOTS];
    if (entry.type != &type) {
      entry.type = &type;
      entry.isT = dynamic_cast<T*>(component) != nullptr;
    }
    return entry.isT ? static_cast<T*>(component) : nullptr;
  }
}

}  // namespace Detail

/// A named object of the scene with a tag, a layer, an own active flag, one Transform and
/// components. Owned by its World; freed at the end of the frame in which it was destroyed.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  /// An object whose transform is `transform` (a RectTransform for UI objects).
  GameObject(World& world, std::string name, std::unique_ptr<Transform> transform);
  ~GameObject() override;

  [[nodiscard]] World& GetWorld() const noexcept { return *world_; }
  [[nodiscard]] Transform& GetTransform() const noexcept { return *transform_; }

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Tag() const noexcept { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return tag_ == tag; }
  [[nodiscard]] int Layer() const noexcept { return layer_; }
  void SetLayer(int layer) noexcept { layer_ = layer; }

  [[nodiscard]] bool ActiveSelf() const noexcept { return activeSelf_; }
  /// Active itself and every ancestor active.
  [[nodiscard]] bool ActiveInHierarchy() const noexcept { return activeInHierarchy_; }
  /// Shows or hides the object and its subtree; components hear OnEnable / OnDisable, and the
  /// routines of a hidden object stop.
  void SetActive(bool active);
  /// Marked by Destroy; freed at the end of the frame.
  [[nodiscard]] bool IsDestroyed() const noexcept { return destroyMarked_; }

  /// Adds a component; it is awoken at once when the object is active (after the whole tree is
  /// built when a template is being instantiated).
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned), CallbackMaskOf<T>());
    return ref;
  }

  /// The first component of type T on this object, or null.
  template <typename T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = Detail::ComponentAs<T>(c.get()); t && !c->destroyMarked_) return t;
    }
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = Detail::ComponentAs<T>(c.get()); t && !c->destroyMarked_) out.push_back(t);
    }
  }
  /// The first T on this object or a descendant, depth first in child order.
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_->Children()) {
      if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
        return found;
    }
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->Children()) {
      child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <typename T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->Parent()) {
      if (T* found = t->GetGameObject().GetComponent<T>()) return found;
    }
    return nullptr;
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const noexcept {
    return components_;
  }

 private:
  friend class World;
  friend class Transform;
  friend class Component;

  void Attach(std::unique_ptr<Component> component, std::uint8_t calls);
  void OnParentChanged();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyMarked_ = false;
  bool building_ = false;
  bool freeing_ = false;
  /// Where the World keeps this object in its list, so that freeing it finds it at once.
  std::size_t slot_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Engine
