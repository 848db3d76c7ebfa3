/*
 * Turns the position of a sweeping needle into a multiplier. Each sweep starts the opposite one on
 * completion, so the motion goes on until StopChoosing kills the tween. Report runs on every tween
 * update but calls myAct only when the value differs from myMul.
 */
#include "game/ui/MultiScoreWheel.h"

#include <utility>

#include "engine/tween/Tweens.h"

namespace CoreUI {

int MultiScoreWheel::MultiValueAt(float x) noexcept {
  // A border belongs to the zone on its right: -190 gives 3, 63 gives 3 and 190 gives 2.
  if (x < -190.0f) return 2;
  if (x < -63.0f) return 3;
  if (x < 63.0f) return 5;
  if (x < 190.0f) return 3;
  return 2;
}

int MultiScoreWheel::GetMultiValue() const {
  return direction ? MultiValueAt(direction->AnchoredPosition().x) : 2;
}

void MultiScoreWheel::Report() {
  const int mul = GetMultiValue();
  if (mul == myMul) return;
  myMul = mul;
  if (myAct) myAct(mul);
}

void MultiScoreWheel::StartChoosing(MulAction act) {
  if (direction) Engine::Tweens::Kill(*direction);
  myAct = std::move(act);
  // No zone yields -1, so the first Report always reaches the new callback.
  myMul = -1;
  if (direction) direction->SetAnchoredPosition(START_POS);
  RotatingToRight();
}

int MultiScoreWheel::StopChoosing() {
  if (direction) Engine::Tweens::Kill(*direction);
  // Brings myMul up to the needle's final position before it is returned.
  Report();
  return myMul;
}

void MultiScoreWheel::Sweep(glm::vec2 end, bool toRight) {
  if (!direction) return;
  Engine::RectTransform& needle = *direction;
  Engine::Tweens::To<glm::vec2>(
      needle, [&needle] { return needle.AnchoredPosition(); },
      [&needle](glm::vec2 p) { needle.SetAnchoredPosition(p); }, end, SWEEP_TIME)
      .SetEase(Engine::Ease::Linear)
      .OnUpdate([this] { Report(); })
      .OnComplete([this, toRight] {
        if (toRight) {
          RotatingToLeft();
        } else {
          RotatingToRight();
        }
      });
}

void MultiScoreWheel::RotatingToRight() {
  Sweep(RIGHT_POS, true);
}

void MultiScoreWheel::RotatingToLeft() {
  Sweep(LEFT_POS, false);
}

}  // namespace CoreUI
