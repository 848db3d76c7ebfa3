#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/GunData.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace CoreUI {

/// One flying silhouette of the shop's progress mode: it rests in its slot, then flies into the
/// card of the gun that advances.
class GunIconUI : public Engine::Component {
 public:
  /// Called when the flight lands (captures up to 48 bytes).
  using Action = Engine::Callback<void()>;

  /// The rectangle carrying the silhouette image.
  Engine::Ref<Engine::RectTransform> icon;
  /// The icon's resting place.
  Engine::Ref<Engine::RectTransform> parent;
  /// The chosen gun of the type this icon stands for.
  DataCore::GunData myData;

  /// Loads the silhouette of `data` tinted black and puts the icon back in its resting place,
  /// shown.
  void Init(DataCore::GunData data);
  /// Flies the icon into `target` (a card's icon) through the shop's effect layer, growing to
  /// scale 3, over `duration` seconds; on landing calls `act`, hides this object and puts the
  /// icon back.
  void Effect(Engine::Transform* target, float duration, Action act);

 private:
  void PutIconBack();

  Action landAct_;
};

}  // namespace CoreUI
