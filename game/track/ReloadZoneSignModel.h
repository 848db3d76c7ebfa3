#pragma once

#include "engine/core/Component.h"

namespace GamePlay {

/// The sign that ends the collecting part of a run: the hand touching it stops and the guns are
/// loaded. Reacts once per track build.
class ReloadZoneSignModel : public Engine::Component {
 public:
  void OnTriggerEnter(Engine::BoxCollider& other) override;
};

}  // namespace GamePlay
