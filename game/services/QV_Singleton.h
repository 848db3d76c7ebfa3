#pragma once

#include "engine/core/Component.h"
#include "game/data/SceneSingleton.h"

namespace QuorvaneSDK {

/// Base of the service fronts (`FirebaseManager`, `MediationManager`, `SDKManager`); the same
/// contract as `Singleton`, with its own class-wide fields per closed type. A T that overrides
/// OnDestroy must call QV_Singleton<T>::OnDestroy.
template <typename T>
class QV_Singleton : public Engine::Component {
 public:
  /// The scene's T, found or created on first use; null after quit.
  static T* Instance() { return Fields::Instance(); }
  /// Whether the remembered instance is alive; never looks up or creates one.
  static bool Exists() { return Fields::Exists(); }
  /// Forgets the remembered instance (the next Instance looks it up again).
  void Reset() { Fields::Reset(); }

  void OnDestroy() override { Fields::Quit(); }

 private:
  using Fields = SceneSingleton<T, QV_Singleton<T>>;
};

}  // namespace QuorvaneSDK
