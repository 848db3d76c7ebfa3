/*
 * Exercises the camera rig in two modes: trailing the hand at a fixed offset, and timed camera
 * moves for close-ups and the shooting view. The second test is one sequence, so each step starts
 * from the pose the previous one left.
 */
#include "game/run/CamFollow.h"

#include <gtest/gtest.h>

#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(CamFollow, FollowsWithALagAndSettlesAtTheCapturedOffset) {
  RunFixture f;
  CamFollow& rig = f.Rig();
  EXPECT_TRUE(rig.is_active);
  const glm::vec3 start = rig.GetTransform().Position();
  f.w.RunFrames(10);
  ExpectNear(rig.GetTransform().Position(), start);

  f.Hand().StartRun();
  f.w.RunFor(1.0);
  f.Hand().speed_player = 0.0f;  // the hand stands, the rig catches up
  // No frame has run since the speed was cleared, so the rig's lag is still there to be measured.
  EXPECT_LT(rig.GetTransform().Position().z, f.Hand().colider->Position().z + rig.ofsset.z);
  f.w.RunFor(1.5);
  ExpectNear(rig.GetTransform().Position(), f.Hand().colider->Position() + rig.ofsset, 0.01f);

  rig.stop_follow();
  const glm::vec3 still = rig.GetTransform().Position();
  // The hand gets its speed back so that a rig still following would visibly move.
  f.Hand().speed_player = HandController::DEFAULT_SPEED_PLAYER;
  f.w.RunFor(0.5);
  ExpectNear(rig.GetTransform().Position(), still, 1e-3f);
}

TEST(CamFollow, CloseUpsAndViews) {
  RunFixture f;
  CamFollow& rig = f.Rig();
  Engine::Transform& cam = *rig.camTrans;
  ExpectNear(cam.LocalPosition(), CamFollow::RUNNING_CAM_POS);

  rig.ResetPosX(0.4f);
  f.w.RunFor(0.45);
  EXPECT_FALSE(rig.is_active);
  ExpectNear(cam.LocalPosition(), CamFollow::RUNNING_CAM_POS);
  EXPECT_NEAR(rig.GetTransform().LocalPosition().x, 0.4f, 1e-4f);
  ExpectNear(cam.LocalEulerAngles(), glm::vec3(40.0f, 330.0f, 0.0f), 0.01f);

  rig.MoveCamTrans(4, 0.5f);
  f.w.RunFor(0.39);
  ExpectNear(cam.LocalPosition(), glm::vec3(1.25f, 2.0f, -0.2f), 0.01f);
  // The first pose is checked at 0.39 s; by 0.94 s the camera has glided 0.9 along z, from -0.2 to
  // 0.7.
  f.w.RunFor(0.55);
  ExpectNear(cam.LocalPosition(), glm::vec3(1.25f, 2.0f, 0.7f));

  rig.SetShootingCamTrans(0.5f);
  f.w.RunFor(0.55);
  ExpectNear(cam.LocalPosition(), CamFollow::SHOOTING_CAM_POS);
  EXPECT_NEAR(rig.GetTransform().LocalPosition().x, 0.0f, 1e-4f);
  EXPECT_NEAR(f.Hand().colider->LocalPosition().x, 0.0f, 1e-4f);
  // Angles read back in the 0 to 360 range, so -3.15 about y appears as 356.85.
  ExpectNear(cam.LocalEulerAngles(), glm::vec3(34.0f, 360.0f - 3.15f, 0.6f), 0.01f);

  rig.SetDefaultCam();
  ExpectNear(cam.LocalPosition(), CamFollow::RUNNING_CAM_POS);
  ExpectNear(rig.GetTransform().LocalPosition(), glm::vec3(0.0f));
}

}  // namespace
