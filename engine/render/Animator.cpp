/*
 * Keeps the name of one current state and the seconds spent in it, and moves between states when
 * triggers are set. SetTrigger searches the transitions in list order, while Play jumps directly;
 * both restart the clock that Update advances. CurrentPose feeds that clock, its own or the
 * followed animator's, to the pose registered under the state's name.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Engine {

void Animator::AddTransition(std::string trigger, std::string toState, std::string fromState) {
  transitions.push_back({std::move(trigger), std::move(toState), std::move(fromState)});
  // Room to count every trigger a transition knows, so that setting one in play never allocates.
  counts_.reserve(transitions.size());
}

void Animator::Awake() {
  // A state already entered by Play or a trigger before Awake is kept.
  if (state_.empty()) state_ = defaultState;
}

void Animator::SetTrigger(std::string_view trigger) {
  lastTrigger_.assign(trigger);
  auto it =
      std::find_if(counts_.begin(), counts_.end(), [&](auto& c) { return c.first == trigger; });
  if (it == counts_.end()) {
    counts_.emplace_back(std::string(trigger), 1);
  } else {
    ++it->second;
  }
  // A trigger may come before Awake; without a state, transitions out of the default one would not
  // match.
  if (state_.empty()) state_ = defaultState;
  for (const Transition& t : transitions) {
    if (t.trigger == trigger && (t.fromState.empty() || t.fromState == state_)) {
      state_ = t.toState;
      stateTime_ = 0.0f;
      // One call takes at most one step: with A to B and B to C both on the same trigger, it stops
      // at B.
      return;
    }
  }
}

void Animator::ResetTrigger(std::string_view /*trigger*/) {
  // Triggers are consumed when set; nothing stays pending to reset.
}

void Animator::Play(std::string state) {
  state_ = std::move(state);
  stateTime_ = 0.0f;
}

void Animator::SetPose(std::string state, Pose pose) {
  auto it = std::find_if(poses_.begin(), poses_.end(), [&](auto& p) { return p.first == state; });
  if (it == poses_.end()) {
    poses_.emplace_back(std::move(state), std::move(pose));
  } else {
    it->second = std::move(pose);
  }
}

glm::mat4 Animator::CurrentPose() const {
  // Only the state and its time are borrowed, one level deep: the followed animator's own
  // `follows` is not consulted.
  const Animator& source = follows ? *follows : *this;
  for (const auto& [state, pose] : poses_) {
    if (state == source.state_ && pose) return pose(source.stateTime_);
  }
  return glm::mat4(1.0f);
}

int Animator::TriggerCount(std::string_view trigger) const {
  auto it =
      std::find_if(counts_.begin(), counts_.end(), [&](auto& c) { return c.first == trigger; });
  return it == counts_.end() ? 0 : it->second;
}

void Animator::Update() {
  stateTime_ += Time::deltaTime();
}

}  // namespace Engine
