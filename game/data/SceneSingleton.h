#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

/// The class name of `type` without its namespaces ("DataCore::DataBaseManager" gives
/// "DataBaseManager").
std::string SceneSingletonTypeName(const std::type_info& type);

/// What `Singleton` and `QV_Singleton` share: the class-wide `instance` and `_isQuit` of one
/// closed singleton type, and the lookup behind `Instance`. `Family` is the base that owns the
/// pair, so `Singleton<A>` and `QV_Singleton<A>` would not share fields.
template <typename T, typename Family>
class SceneSingleton {
 public:
  /// None once quit; else the remembered instance, the first active T in the scene, or a new
  /// object named after T carrying a fresh T.
  static T* Instance() {
    if (_isQuit().Get()) return nullptr;
    Engine::Ref<T>& current = instance().Get();
    if (!current) current = Engine::World::Current().FindObjectOfType<T>();
    if (!current) {
      Engine::GameObject& go =
          Engine::World::Current().CreateGameObject(SceneSingletonTypeName(typeid(T)));
      current = go.AddComponent<T>();
    }
    return current.Get();
  }
  static bool Exists() { return static_cast<bool>(instance().Get()); }
  static void Reset() { instance().Get() = nullptr; }
  static void Quit() { _isQuit().Get() = true; }
  [[nodiscard]] static bool IsQuit() { return _isQuit().Get(); }

 private:
  // Never destroyed: a Ref released at process exit could outlive the engine's handle pool.
  static Engine::ClassWide<Engine::Ref<T>>& instance() {
    static auto* value = new Engine::ClassWide<Engine::Ref<T>>();
    return *value;
  }
  static Engine::ClassWide<bool>& _isQuit() {
    static auto* value = new Engine::ClassWide<bool>(false);
    return *value;
  }
};
