#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace CoreUI {

/// A tutorial pointer: darkens the screen, brings a target to the front and moves a pointing
/// hand back and forth over it until cancelled.
class UIGuideController : public Engine::Component {
 public:
  /// Alpha of the dark overlay while guiding, and seconds of its fades.
  static constexpr float DARK_ALPHA = 0.75f;
  static constexpr float FADE_TIME = 0.25f;

  /// Raising it cancels the guide.
  Engine::UiEvent<> cancelEvent;
  /// Configured: the pointing hand and the full-screen overlay.
  Engine::Ref<Engine::RectTransform> handRect;
  Engine::Ref<Engine::Image> darkImg;
  /// The two ends of the hand's path (anchored positions) and seconds of one leg.
  glm::vec2 startPos{0.0f, 0.0f};
  glm::vec2 endPos{0.0f, 0.0f};
  float duration = 1.0f;

  /// Adds Cancel to cancelEvent.
  void Awake() override;
  /// Shows the guide over `_target`; the hand turned `_angle` degrees moves between `_start` and
  /// `_end`, `_duration` seconds a leg.
  void StartGuiding(Engine::GameObject& _target, glm::vec2 _start, glm::vec2 _end, float _angle,
                    float _duration);
  /// Hides the hand and fades the overlay out, then hides the guide.
  void Cancel();

 private:
  void Leg(glm::vec2 from, glm::vec2 to, bool forward);
  void KillTweens();
};

}  // namespace CoreUI
