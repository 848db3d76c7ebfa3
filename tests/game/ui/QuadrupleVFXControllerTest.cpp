// The four-system effect player the track plays (hits, breaking blocks, deaths, money).

#include "game/ui/QuadrupleVFXController.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Builds an effect with the given number of particle systems, from 0 to 4, filled in from ps1
// upwards; the remaining references stay empty. The object is handed back inactive, so a test that
// sees it playing knows that Play switched it on.
CoreUI::QuadrupleVFXController& MakePlayer(Engine::World& world, int systems) {
  Engine::GameObject& go = world.CreateGameObject("Effect");
  auto& player = go.AddComponent<CoreUI::QuadrupleVFXController>();
  Engine::Ref<Engine::ParticleSystem>* fields[4] = {&player.ps1, &player.ps2, &player.ps3,
                                                    &player.ps4};
  for (int i = 0; i < systems; ++i) {
    Engine::GameObject& child = world.CreateGameObject("System", &go.GetTransform());
    *fields[i] = child.AddComponent<Engine::ParticleSystem>();
  }
  go.SetActive(false);
  return player;
}

TEST(QuadrupleVFXController, PlayUnderAParentTakesScaleOne) {
  TestSupport::HeadlessWorld w;
  auto& vfx = MakePlayer(*w, 4);
  Engine::GameObject& parent = w->CreateGameObject("Parent");
  // A scale other than one is set beforehand, so the value of one can only come from Play. The
  // last system is the one checked, since it is filled in last.
  vfx.GetTransform().SetLocalScale(glm::vec3(3.0f));
  vfx.Play(&parent.GetTransform());
  EXPECT_EQ(vfx.GetTransform().Parent(), &parent.GetTransform());
  EXPECT_EQ(vfx.GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_TRUE(vfx.ps4->IsPlaying());
}

}  // namespace
