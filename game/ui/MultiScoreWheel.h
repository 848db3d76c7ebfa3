#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace CoreUI {

/// The win screen's multiplier bar: a needle sweeps left and right over five zones (2, 3, 5, 3,
/// 2) and reports the multiplier each time it enters another zone.
class MultiScoreWheel : public Engine::Component {
 public:
  using MulAction = Engine::Callback<void(int)>;

  /// Where the needle starts and the two ends of its sweep (anchored positions).
  static constexpr glm::vec2 START_POS{-170.0f, 40.0f};
  static constexpr glm::vec2 RIGHT_POS{310.0f, 56.0f};
  static constexpr glm::vec2 LEFT_POS{-310.0f, 56.0f};
  /// Seconds of one sweep.
  static constexpr float SWEEP_TIME = 1.5f;

  /// Configured: the needle.
  Engine::Ref<Engine::RectTransform> direction;
  MulAction myAct;
  /// The multiplier last reported; -1 before the first report.
  int myMul = -1;

  /// Puts the needle at the start and sets it sweeping; `act` hears every zone change.
  void StartChoosing(MulAction act);
  /// Stops the needle and returns the multiplier of its zone.
  int StopChoosing();
  /// The multiplier of the needle's zone.
  [[nodiscard]] int GetMultiValue() const;
  /// The multiplier of the zone at anchored x.
  [[nodiscard]] static int MultiValueAt(float x) noexcept;
  void RotatingToRight();
  void RotatingToLeft();

 private:
  void Report();
  void Sweep(glm::vec2 end, bool toRight);
};

}  // namespace CoreUI
