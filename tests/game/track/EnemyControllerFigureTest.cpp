// The enemy's figure as the track builds it from its models: the limbs, the poses its animator
// shows for the punch and the fall, and the hit flash on every mesh.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/scene/AnimatorPoses.h"
#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::EnemyController;
using TrackTest::TrackFixture;

constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
constexpr glm::vec3 BODY{0.0f, 0.6f, -20.0f};
const glm::mat4 STILL(1.0f);

EnemyController& MakeEnemy(TrackFixture& f, int health) {
  Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::ENEMY);
  go->GetTransform().SetPosition(AT);
  auto& enemy = *go->GetComponent<EnemyController>();
  enemy.myHeal = health;
  enemy.myMoney = 5;
  enemy.Init();
  f.w.RunFrames(1);
  return enemy;
}

Engine::Transform& Limb(EnemyController& enemy, const char* name) {
  Engine::Transform* limb = enemy.figure->GetTransform().Find(name);
  EXPECT_NE(limb, nullptr) << name;
  return *limb;
}

glm::mat4 LimbPose(EnemyController& enemy, const char* name) {
  return Limb(enemy, name).GetGameObject().GetComponent<Engine::Animator>()->CurrentPose();
}

// Every mesh of the figure: the skin and the others.
std::vector<const Engine::MeshRenderer*> Meshes(EnemyController& enemy) {
  std::vector<const Engine::MeshRenderer*> out{enemy.mySkin.Get()};
  for (const auto& part : enemy.figureSkin)
    out.push_back(part.Get());
  return out;
}

TEST(EnemyController, TheFigureHasHeadTorsoArmsAndLegsFacingTheGuns) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 40);
  ASSERT_TRUE(enemy.figure);
  // The figure's own object draws the torso; each other limb turns about its own pivot.
  std::vector<Engine::MeshRenderer*> torso;
  enemy.figure->GetComponents(torso);
  ASSERT_FALSE(torso.empty());
  EXPECT_EQ(torso.front(), enemy.mySkin.Get()) << "the skin is the torso's";
  for (const char* name : {"head", "leftArm", "rightArm", "leftLeg", "rightLeg"}) {
    std::vector<Engine::MeshRenderer*> meshes;
    Limb(enemy, name).GetGameObject().GetComponents(meshes);
    EXPECT_FALSE(meshes.empty()) << name << " is drawn";
    EXPECT_NE(Limb(enemy, name).GetGameObject().GetComponent<Engine::Animator>(), nullptr) << name;
  }
  EXPECT_GE(Meshes(enemy).size(), 10u);
  EXPECT_GT(Limb(enemy, "head").LocalPosition().y, 0.9f);
  EXPECT_LT(Limb(enemy, "leftArm").LocalPosition().x, 0.0f);
  EXPECT_GT(Limb(enemy, "rightArm").LocalPosition().x, 0.0f);
  // Turned as the body is: the figure's face (+z) looks down the track at the guns (-z).
  EXPECT_NEAR(enemy.figure->GetTransform().Forward().z, -1.0f, 1e-4f);
  EXPECT_EQ(enemy.mySkin->GetMaterial().name, "EnemySkin");
}

TEST(EnemyController, EveryHitFlashesTheWholeFigure) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 100);
  const float rest = EnemyController::RimOf(EnemyController::FRESNEL_REST);
  for (const Engine::MeshRenderer* mesh : Meshes(enemy))
    EXPECT_FLOAT_EQ(mesh->material.rim, rest);
  for (int hit = 0; hit < 2; ++hit) {
    f.Bullet(BODY, 10);
    f.Contact();
    f.w.RunFor(0.07);
    for (const Engine::MeshRenderer* mesh : Meshes(enemy))
      EXPECT_GT(mesh->material.rim, 1.0f) << "hit " << hit;
    f.w.RunFor(0.25);
    for (const Engine::MeshRenderer* mesh : Meshes(enemy))
      EXPECT_FLOAT_EQ(mesh->material.rim, rest) << "hit " << hit;
  }
}

TEST(EnemyController, APunchLungesAndSwingsTheArmThenStandsAgain) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 500);
  f.w.RunFor(0.3);
  // At rest the figure breathes and its arms swing a little.
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Idle");
  EXPECT_NE(enemy.myAnim->CurrentPose(), STILL);
  const glm::mat4 restingArm = LimbPose(enemy, "rightArm");

  f.hand->StartRun();
  f.hand->speed_player = 0.0f;
  f.Probe("Gun", BODY);
  f.Contact();
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Knock");
  f.w.RunFor(0.2);
  // Mid-lunge the figure leans at the guns (its own +z) and the right arm punches forward.
  EXPECT_GT(enemy.myAnim->CurrentPose()[3].z, 0.1f);
  const glm::vec3 fist = glm::vec3(LimbPose(enemy, "rightArm") * glm::vec4(0, -0.4f, 0, 1));
  const glm::vec3 hanging = glm::vec3(restingArm * glm::vec4(0, -0.4f, 0, 1));
  EXPECT_GT(fist.z, hanging.z + 0.25f);
  f.w.RunFor(1.0);
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Idle");
}

TEST(EnemyController, DeathTopplesTheFigureWithTheDeathParticles) {
  TrackFixture f;
  EnemyController& enemy = MakeEnemy(f, 10);
  f.hand->StartRun();
  f.hand->speed_player = 0.0f;
  Engine::GameObject& gun = f.Probe("Gun", BODY);
  f.Contact();  // punched: "idle" follows 1.1 s later
  gun.SetActive(false);
  f.Bullet(BODY, 10);
  f.Contact();
  EXPECT_FALSE(enemy.body->GetGameObject().ActiveSelf());
  EXPECT_TRUE(enemy.figure->ActiveSelf()) << "the figure outlives its body to fall";
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Fall");
  EXPECT_TRUE(enemy.deadVFX->GetGameObject().ActiveSelf());
  EXPECT_TRUE(enemy.deadVFX->ps1->IsPlaying());

  f.w.RunFor(0.45);
  // On its back: the figure's up now lies along the track, away from the guns.
  const glm::vec3 up = glm::vec3(enemy.myAnim->CurrentPose() * glm::vec4(0, 1, 0, 0));
  EXPECT_LT(up.z, -0.5f);
  // The punch's "idle" does not stand a fallen enemy up again; it sinks out of sight.
  f.w.RunFor(AnimatorPoses::FALL_TIME);
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Fall");
  EXPECT_NEAR(glm::length(glm::vec3(enemy.myAnim->CurrentPose()[1])), 0.0f, 1e-4f);

  // Collecting the drop takes the figure away with it; a new track brings it back standing.
  f.Probe("Gun", AT + glm::vec3(0, 0.3f, 0));
  f.Contact();
  EXPECT_FALSE(enemy.figure->ActiveSelf());
  enemy.Init();
  EXPECT_TRUE(enemy.figure->ActiveSelf());
  EXPECT_EQ(enemy.myAnim->CurrentState(), "Idle");
  EXPECT_EQ(enemy.myAnim->TriggerCount("idle"), 1) << "Init sets no trigger";
}

}  // namespace
