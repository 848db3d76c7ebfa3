#include "engine/render/Animator.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "tests/support/CountedNew.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// A pose that lifts the object by the seconds spent in the state.
glm::mat4 Lift(float seconds) {
  return glm::translate(glm::mat4(1.0f), {0.0f, seconds, 0.0f});
}

TEST(Animator, OnlyTheCurrentStatesPoseApplies) {
  TestSupport::HeadlessWorld w;
  auto& animator = w->CreateGameObject("Model").AddComponent<Engine::Animator>();
  animator.AddTransition("jump", "Jump");
  animator.AddTransition("land", "Idle");
  animator.SetPose("Jump", Lift);
  w.RunFrames(1);
  EXPECT_EQ(animator.CurrentPose(), glm::mat4(1.0f)) << "the default state has no pose";

  animator.SetTrigger("jump");
  w.RunFor(0.5);
  const glm::mat4 pose = animator.CurrentPose();
  EXPECT_NEAR(pose[3].y, animator.StateTime(), 1e-6f);
  EXPECT_GT(pose[3].y, 0.4f);

  // Names are exact, and a later pose replaces the earlier one.
  animator.SetPose("jump", [](float) { return glm::mat4(2.0f); });
  EXPECT_NEAR(animator.CurrentPose()[3].y, animator.StateTime(), 1e-6f);
  animator.SetPose("Jump", [](float) { return glm::mat4(2.0f); });
  EXPECT_EQ(animator.CurrentPose(), glm::mat4(2.0f));

  animator.SetTrigger("land");
  EXPECT_EQ(animator.CurrentPose(), glm::mat4(1.0f));
}

// A limb's animator shows its own poses for the state and time of the animator it follows.
TEST(Animator, AFollowerShowsItsOwnPoseForTheLeadersState) {
  TestSupport::HeadlessWorld w;
  auto& leader = w->CreateGameObject("Figure").AddComponent<Engine::Animator>();
  leader.AddTransition("jump", "Jump");
  auto& arm = w->CreateGameObject("Arm").AddComponent<Engine::Animator>();
  arm.follows = leader;
  arm.SetPose("Jump", [](float t) { return glm::translate(glm::mat4(1.0f), {t, 0.0f, 0.0f}); });
  w.RunFrames(1);
  EXPECT_EQ(arm.CurrentPose(), glm::mat4(1.0f));

  leader.SetTrigger("jump");
  w.RunFor(0.5);
  EXPECT_NEAR(arm.CurrentPose()[3].x, leader.StateTime(), 1e-6f);
  EXPECT_EQ(arm.TriggerCount("jump"), 0) << "the follower sets no triggers of its own";

  // Play enters a state at once, from its start, without a trigger.
  leader.Play("Jump");
  EXPECT_EQ(leader.StateTime(), 0.0f);
  EXPECT_EQ(leader.TriggerCount("jump"), 1);
  leader.Play("Idle");
  EXPECT_EQ(leader.CurrentState(), "Idle");
  EXPECT_EQ(arm.CurrentPose(), glm::mat4(1.0f));
}

// An enemy's first fall happens in the thick of play: it must not allocate.
TEST(Animator, SettingAKnownTriggerForTheFirstTimeDoesNotAllocate) {
  TestSupport::HeadlessWorld w;
  auto& animator = w->CreateGameObject("Enemy").AddComponent<Engine::Animator>();
  animator.AddTransition("knock", "Knock", "Idle");
  animator.AddTransition("idle", "Idle", "Knock");
  animator.AddTransition("die", "Fall");
  w.RunFrames(1);
  EXPECT_EQ(TestSupport::NewCallsIn([&] {
              animator.SetTrigger("knock");
              animator.SetTrigger("idle");
              animator.SetTrigger("die");
            }),
            0u);
  EXPECT_EQ(animator.TriggerCount("die"), 1);
  EXPECT_EQ(animator.TriggerCount("knock"), 1);
}

}  // namespace
