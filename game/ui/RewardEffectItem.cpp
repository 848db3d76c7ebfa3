/*
 * Moves one coin in two tweened legs, burst and flight. SetData must run before StartMoving,
 * because it resets the coin and sets the targets, delay and durations that the tweens use. The
 * burst's completion starts the flight.
 */
#include "game/ui/RewardEffectItem.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace CoreUI {
namespace {

Engine::Tween MoveAnchored(Engine::RectTransform& rect, glm::vec2 end, float duration) {
  return Engine::Tweens::To<glm::vec2>(
      rect, [&rect] { return rect.AnchoredPosition(); },
      [&rect](glm::vec2 p) { rect.SetAnchoredPosition(p); }, end, duration);
}

}  // namespace

void RewardEffectItem::SetData(glm::vec2 startPos, glm::vec2 _pos1, glm::vec2 _pos2) {
  if (myRect) {
    // A tween left from an earlier effect would keep moving the reset coin.
    Engine::Tweens::Kill(*myRect);
    myRect->SetAnchoredPosition(startPos);
    myRect->SetLocalScale(glm::vec3(0.0f));
  }
  pos1 = _pos1;
  pos2 = _pos2;
  delayTime = Engine::Random::Current().Range(0.05f, 0.12f);
  // Time grows with distance: a burst of 200 units takes 0.5 s, a flight of 1000 units 0.45 s.
  time1 = glm::distance(startPos, pos1) * 2.5f / 1000.0f;
  time2 = glm::distance(pos1, pos2) * 0.45f / 1000.0f;
  size1 = glm::vec3(1.0f);
  GetGameObject().SetActive(true);
}

void RewardEffectItem::StartMoving() {
  if (!myRect) return;
  Engine::RectTransform& rect = *myRect;
  Engine::Tweens::Scale(rect, size1, time1).SetDelay(delayTime);
  MoveAnchored(rect, pos1, time1).SetDelay(delayTime).OnComplete([this] { FlightLeg(); });
}

void RewardEffectItem::FlightLeg() {
  if (!myRect) return;
  Engine::RectTransform& rect = *myRect;
  // size1 and size2 are both 1, so the coin keeps its size in flight.
  Engine::Tweens::Scale(rect, size2, time2).SetDelay(PAUSE_TIME);
  MoveAnchored(rect, pos2, time2).SetDelay(PAUSE_TIME).OnComplete([this] {
    GetGameObject().SetActive(false);
  });
}

}  // namespace CoreUI
