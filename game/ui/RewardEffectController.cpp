/*
 * Spreads coins around a start point, sends them to a target and times two callbacks by their
 * computed arrivals. StartEffect stores the amounts and callbacks, converts both positions and
 * lays the coins out. Two coroutines then wait for the earliest and the latest arrival: the first
 * starts the counting, the second stops the sound, hides the effect and reports completion.
 */
#include "game/ui/RewardEffectController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <glm/trigonometric.hpp>

#include "engine/core/Random.h"
#include "game/sound/SoundManager.h"

namespace CoreUI {

void RewardEffectController::StartEffect(int _currentValue, int _targetValue,
                                         Engine::Transform& startTrans,
                                         Engine::Transform& finishTrans, int amountItem,
                                         CountAction act, Action _completedAct) {
  if (_currentValue >= _targetValue) {
    GetGameObject().SetActive(false);
    return;
  }
  currentValue = _currentValue;
  targetValue = _targetValue;
  const glm::vec2 startPos = PositionOf(startTrans);
  const glm::vec2 targetPos = PositionOf(finishTrans);
  myAct = std::move(act);
  completedAct = std::move(_completedAct);
  // Must come before LayoutCoins, whose coroutines run on this object.
  GetGameObject().SetActive(true);
  LayoutCoins(startPos, targetPos, amountItem);
}

glm::vec2 RewardEffectController::PositionOf(Engine::Transform& trans) {
  auto* self = dynamic_cast<Engine::RectTransform*>(&GetTransform());
  if (!tempRect || !self) return {0.0f, 0.0f};
  Engine::RectTransform& temp = *tempRect;
  temp.SetParent(&trans, false);
  temp.SetAnchoredPosition({0.0f, 0.0f});
  // Keeping the world position while moving under the effect turns the other element's origin into
  // an anchored position here.
  temp.SetParent(self, true);
  return temp.AnchoredPosition();
}

// Picks a radius at least R_DIS away from the last one. After 200 only 320 to 350 is possible;
// after 340 only 100 to 220. Between 220 and 230 both sides are open and isInf decides, true
// meaning the lower one. The lower side closes at 220 and the upper at 230, so a last radius in
// range leaves at least one.
float RewardEffectController::NextRadius() {
  Engine::Random& rng = Engine::Random::Current();
  if (lastRValue < 0.0f) return rng.Range(MIN_DIS, MAX_DIS);
  // Both sides are drawn before one is taken.
  std::optional<float> lower;
  std::optional<float> upper;
  if (lastRValue - R_DIS > MIN_DIS) lower = rng.Range(MIN_DIS, lastRValue - R_DIS);
  if (lastRValue + R_DIS < MAX_DIS) upper = rng.Range(lastRValue + R_DIS, MAX_DIS);
  if (!lower) {
    isInf = false;
    return upper.value_or(MAX_DIS);
  }
  if (!upper) {
    isInf = true;
    return *lower;
  }
  if (isInf) {
    isInf = false;
    return *lower;
  }
  isInf = true;
  return *upper;
}

void RewardEffectController::LayoutCoins(glm::vec2 startPos, glm::vec2 targetPos, int amountItem) {
  Engine::Random& rng = Engine::Random::Current();
  float latest = 0.0f;
  float earliest = 9999.0f;
  // A negative radius marks the first coin, which may use the whole range.
  lastRValue = -1.0f;
  isInf = true;
  float theta = static_cast<float>(rng.Range(0, 180));
  for (std::size_t i = 0; i < lstItem.size(); ++i) {
    RewardEffectItem* item = lstItem[i].Get();
    if (!item) continue;
    if (static_cast<int>(i) >= amountItem) {
      item->GetGameObject().SetActive(false);
      continue;
    }
    const float r = NextRadius();
    const float radians = glm::radians(theta);
    const glm::vec2 burst{r * std::cos(radians), r * std::sin(radians)};
    item->SetData(startPos, burst, targetPos);
    item->StartMoving();
    const float arrival = item->GetDelayTime() + item->GetTime1() + item->GetTime2();
    latest = std::max(latest, arrival);
    earliest = std::min(earliest, arrival);
    theta += rng.Range(20.0f, 28.0f);
    lastRValue = r;
  }
  // With no coin, earliest stays 9999, and the deactivation in LastArrival ends FirstArrival
  // before it reports.
  countTime_ = latest - earliest;
  StartCoroutine(FirstArrival(earliest), "FirstArrival");
  StartCoroutine(LastArrival(latest), "LastArrival");
}

Engine::Routine RewardEffectController::FirstArrival(float seconds) {
  co_await Engine::Seconds{seconds};
  if (CoreSound::SoundManager* sound = CoreSound::SoundManager::Instance())
    sound->Play("Coin_fly", true, 1.0f, -1.0f);
  if (myAct) myAct(countTime_, currentValue, targetValue);
}

Engine::Routine RewardEffectController::LastArrival(float seconds) {
  // With no coin the latest arrival is 0: the end comes at once.
  if (seconds > 0.0f) co_await Engine::Seconds{seconds};
  if (CoreSound::SoundManager* sound = CoreSound::SoundManager::Instance())
    sound->StopSound("Coin_fly");
  // Taken out and cleared before the call, and the object hidden first, so a callback that starts
  // another effect keeps its new callback and its active object.
  Action done = std::move(completedAct);
  completedAct = nullptr;
  GetGameObject().SetActive(false);
  if (done) done();
}

}  // namespace CoreUI
