// The three-system effect player the track plays (hits, breaking blocks, deaths, money).

#include "game/ui/TripleVFXController.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Builds the player with the first `systems` of its three references wired to new child particle
// systems; a smaller count leaves the rest unassigned, and more than 3 would run past the array.
// The object is handed back inactive, so a test can see Play switch it on.
template <typename Player>
Player& MakePlayer(Engine::World& world, int systems) {
  Engine::GameObject& go = world.CreateGameObject("Effect");
  auto& player = go.AddComponent<Player>();
  Engine::Ref<Engine::ParticleSystem>* fields[3] = {&player.ps1, &player.ps2, &player.ps3};
  for (int i = 0; i < systems; ++i) {
    Engine::GameObject& child = world.CreateGameObject("System", &go.GetTransform());
    *fields[i] = child.AddComponent<Engine::ParticleSystem>();
  }
  go.SetActive(false);
  return player;
}

TEST(TripleVFXController, PlayRestartsAllThreeWhereTheyStand) {
  TestSupport::HeadlessWorld w;
  auto& vfx = MakePlayer<CoreUI::TripleVFXController>(*w, 3);
  vfx.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  vfx.GetTransform().SetLocalScale(glm::vec3(0.5f));
  // The three flags set looping per system in order, so ps1 loops and ps2 does not.
  vfx.Play(nullptr, true, false, true);
  EXPECT_TRUE(vfx.GetGameObject().ActiveSelf());
  EXPECT_TRUE(vfx.ps1->loop);
  EXPECT_FALSE(vfx.ps2->loop);
  // Moves the clocks off zero, so that a Time() of 0 after the second Play proves a restart.
  w.RunFor(0.3);
  vfx.Play(nullptr, false, false, false);
  for (auto* ps : {vfx.ps1.Get(), vfx.ps2.Get(), vfx.ps3.Get()}) {
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->Time(), 0.0f);
    EXPECT_FALSE(ps->loop);
  }
  // With null as the first argument, both Play calls must leave the placement set above alone.
  EXPECT_EQ(vfx.GetTransform().LocalPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(vfx.GetTransform().LocalScale(), glm::vec3(0.5f));
  vfx.Stop();
  EXPECT_FALSE(vfx.ps1->IsPlaying());
  EXPECT_FALSE(vfx.GetGameObject().ActiveSelf());
}

}  // namespace
