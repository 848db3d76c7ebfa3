#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class BoxCollider;
class Routine;
class RoutineHandle;

/// Which callbacks a component type overrides; the World and the trigger system only call those.
enum CallbackBits : std::uint8_t {
  CALLS_START = 1u << 0,
  CALLS_UPDATE = 1u << 1,
  CALLS_LATE_UPDATE = 1u << 2,
  CALLS_FIXED_UPDATE = 1u << 3,
  CALLS_GUI = 1u << 4,
  CALLS_TRIGGER_ENTER = 1u << 5,
  CALLS_TRIGGER_EXIT = 1u << 6,
};

/// A behaviour attached to a GameObject. Lifecycle, in order: Awake (when created, or when first
/// active) -> OnEnable -> Start (before its first frame) -> FixedUpdate / Update / LateUpdate /
/// OnTriggerEnter -> OnDisable -> OnDestroy. Owned by its GameObject.
class Component : public Object {
 public:
  ~Component() override;

  [[nodiscard]] GameObject& GetGameObject() const noexcept { return *gameObject_; }
  [[nodiscard]] Transform& GetTransform() const noexcept;
  [[nodiscard]] const std::string& Name() const noexcept;
  [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept;

  [[nodiscard]] bool IsEnabled() const noexcept { return enabled_; }
  /// Enabling or disabling calls OnEnable / OnDisable when the object is active.
  void SetEnabled(bool enabled);
  [[nodiscard]] bool IsActiveAndEnabled() const noexcept;
  /// Marked for destruction (freed at the end of the frame).
  [[nodiscard]] bool IsDestroyed() const noexcept { return destroyMarked_; }

  /// Starts a timed routine owned by this component; its first step runs before this returns.
  /// Refused with a warning (and an empty handle) when the object is inactive.
  RoutineHandle StartCoroutine(Routine routine, std::string_view name = {});
  void StopCoroutine(const RoutineHandle& handle);
  /// Stops every routine of this component started under `name`.
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Another enabled collider began to overlap a collider of this object.
  virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
  /// A collider that overlapped a collider of this object stopped overlapping it.
  virtual void OnTriggerExit(BoxCollider& /*other*/) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  /// Immediate-mode overlay, once per rendered frame.
  virtual void OnGUI() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class TriggerSystem;

  GameObject* gameObject_ = nullptr;
  std::uint8_t calls_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyMarked_ = false;
  bool freeing_ = false;
};

/// The callbacks that `T` (or a base between it and Component) declares.
template <typename T>
constexpr std::uint8_t CallbackMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) mask |= CALLS_START;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= CALLS_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= CALLS_LATE_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= CALLS_FIXED_UPDATE;
  if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) mask |= CALLS_GUI;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(BoxCollider&)>)
    mask |= CALLS_TRIGGER_ENTER;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(BoxCollider&)>)
    mask |= CALLS_TRIGGER_EXIT;
  return mask;
}

}  // namespace Engine
