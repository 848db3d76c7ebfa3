#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

/// A small state machine driven by named triggers: each transition moves to a named state when
/// its trigger is set (from any state, or from one state). A state may carry a pose, which the
/// renderer applies to the object and its children while the state lasts.
class Animator : public Component {
 public:
  struct Transition {
    std::string trigger;
    std::string toState;
    std::string fromState;  ///< empty: from any state
  };

  /// A state's pose: a transform in the object's own space, from the seconds of scaled time spent
  /// in the state.
  using Pose = std::function<glm::mat4(float stateSeconds)>;

  std::string defaultState = "Idle";
  std::vector<Transition> transitions;
  /// When set, this animator takes its state and state time from `follows` and shows its own
  /// poses for them: the limbs of a figure move with the figure's animator, each in its own way.
  Ref<Animator> follows;

  /// Adds a transition taken when `trigger` is set.
  void AddTransition(std::string trigger, std::string toState, std::string fromState = {});
  /// Sets a trigger: the first matching transition is taken at once. Unknown triggers are kept
  /// for tests and change nothing.
  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  /// Enters `state` at once, as a reset does; no trigger is set or counted.
  void Play(std::string state);
  /// Gives `state` (exact name) its pose, replacing an earlier one; states without one stand still.
  void SetPose(std::string state, Pose pose);
  /// The current state's pose at the current state time (those of `follows` when set);
  /// identity when the state has none.
  [[nodiscard]] glm::mat4 CurrentPose() const;

  [[nodiscard]] const std::string& CurrentState() const noexcept { return state_; }
  /// Seconds of scaled time since the current state began.
  [[nodiscard]] float StateTime() const noexcept { return stateTime_; }
  [[nodiscard]] const std::string& LastTrigger() const noexcept { return lastTrigger_; }
  [[nodiscard]] int TriggerCount(std::string_view trigger) const;

  void Awake() override;
  void Update() override;

 private:
  std::string state_;
  std::string lastTrigger_;
  float stateTime_ = 0.0f;
  std::vector<std::pair<std::string, int>> counts_;
  std::vector<std::pair<std::string, Pose>> poses_;
};

}  // namespace Engine
