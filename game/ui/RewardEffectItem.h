#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace CoreUI {

/// One coin of the reward effect: it pops from the start to its burst point, pauses 0.35 s and
/// flies into the money label.
class RewardEffectItem : public Engine::Component {
 public:
  /// Seconds a coin rests at its burst point.
  static constexpr float PAUSE_TIME = 0.35f;

  /// Configured: the coin's rectangle (a child of the effect).
  Engine::Ref<Engine::RectTransform> myRect;
  /// Burst point and landing point, anchored positions in the effect.
  glm::vec2 pos1{0.0f, 0.0f};
  glm::vec2 pos2{0.0f, 0.0f};
  /// Seconds before the coin starts, of the burst leg, of the flight leg.
  float delayTime = 0.0f;
  float time1 = 0.0f;
  float time2 = 0.0f;
  /// Scale at the end of the flight leg and of the burst leg.
  const glm::vec3 size2{1.0f, 1.0f, 1.0f};
  glm::vec3 size1{1.0f, 1.0f, 1.0f};

  /// Puts the coin at `startPos` with scale 0, draws its delay and derives both legs' times.
  void SetData(glm::vec2 startPos, glm::vec2 _pos1, glm::vec2 _pos2);
  /// Starts the two legs; the coin hides when it lands.
  void StartMoving();
  [[nodiscard]] float GetDelayTime() const noexcept { return delayTime; }
  [[nodiscard]] float GetTime1() const noexcept { return time1; }
  [[nodiscard]] float GetTime2() const noexcept { return time2; }

 private:
  void FlightLeg();
};

}  // namespace CoreUI
