#pragma once

#include "engine/core/Component.h"
#include "game/data/SceneSingleton.h"

/// Base of the game's scene managers (`DataBaseManager`, `SoundManager`, ...): T derives from
/// Singleton<T> and is reached as T::Instance(). Once any T is destroyed, Instance hands out none
/// for the rest of the World. A T that overrides OnDestroy must call Singleton<T>::OnDestroy.
template <typename T>
class Singleton : public Engine::Component {
 public:
  /// The scene's T, found or created on first use; null after quit. Do not keep the pointer
  /// across frames; hold an Engine::Ref<T> instead.
  static T* Instance() { return Fields::Instance(); }
  /// Whether the remembered instance is alive; never looks up or creates one.
  static bool Exists() { return Fields::Exists(); }
  /// Forgets the remembered instance (the next Instance looks it up again).
  void Reset() { Fields::Reset(); }

  void OnDestroy() override { Fields::Quit(); }

 private:
  using Fields = SceneSingleton<T, Singleton<T>>;
};
