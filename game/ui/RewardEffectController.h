#pragma once

#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/RewardEffectItem.h"

namespace CoreUI {

/// The coin burst of the win screen: coins pop onto a ring around the effect and fly one after
/// another into the money label.
class RewardEffectController : public Engine::Component {
 public:
  /// Told, when the first coin lands, the counting time, the old and the new amount.
  using CountAction = Engine::Callback<void(float, int, int)>;
  using Action = Engine::Callback<void()>;

  /// Configured: a spare rectangle that converts positions into the effect's coordinates.
  Engine::Ref<Engine::RectTransform> tempRect;
  /// Configured: the coins, in order; its length is the most coins one effect shows.
  std::vector<Engine::Ref<RewardEffectItem>> lstItem;
  CountAction myAct;
  Action completedAct;
  /// Radii of the burst points, reference units.
  static constexpr float MIN_DIS = 100.0f;
  static constexpr float MAX_DIS = 350.0f;
  /// Least radial distance between the burst points of two consecutive coins.
  static constexpr float R_DIS = 120.0f;
  float lastRValue = -1.0f;
  bool isInf = true;
  int currentValue = 0;
  int targetValue = 0;

  /// Runs one effect from `startTrans` to `finishTrans` with `amountItem` coins. Nothing shows and
  /// nothing is told when `_currentValue` >= `_targetValue`.
  void StartEffect(int _currentValue, int _targetValue, Engine::Transform& startTrans,
                   Engine::Transform& finishTrans, int amountItem, CountAction act,
                   Action _completedAct);

  /// Burst point radius of the next coin after `lastRValue` (updates lastRValue's side, isInf).
  float NextRadius();

 private:
  glm::vec2 PositionOf(Engine::Transform& trans);
  void LayoutCoins(glm::vec2 startPos, glm::vec2 targetPos, int amountItem);
  Engine::Routine FirstArrival(float seconds);
  Engine::Routine LastArrival(float seconds);

  /// Seconds between the first and the last landing of the running effect.
  float countTime_ = 0.0f;
};

}  // namespace CoreUI
