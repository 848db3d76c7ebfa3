#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"

namespace CoreUI {

/// The animated "Loading" label of the loading screen: "Loading", "Loading.", "Loading..",
/// "Loading..." every 0.2 s while the object is active.
class LoadingScreenUI : public Engine::Component {
 public:
  /// Seconds between two label changes.
  static constexpr float STEP_TIME = 0.2f;

  /// Configured: the label that shows the animation.
  Engine::Ref<Engine::Text> loadingTxt;

  void OnEnable() override;
  Engine::Routine WaitingCorou();
};

}  // namespace CoreUI
