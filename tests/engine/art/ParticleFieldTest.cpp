/*
 * Checks that a burst evaluated twice at the same moment gives identical particles, and that
 * emission follows Play, loop and Stop. The world's clock moves only between evaluations, so each
 * result belongs to one known time.
 */
#include "engine/art/ParticleField.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/HeadlessWorld.h"

namespace {

TEST(ParticleField, BurstsEndOnTimeAndRepeatExactly) {
  TestSupport::HeadlessWorld w;
  Engine::GameObject& go = w->CreateGameObject("Sparks");
  auto& ps = go.AddComponent<Engine::ParticleSystem>();
  ps.burstCount = 12;
  ps.duration = 0.5f;
  ps.startLifetime = 0.4f;
  std::vector<Engine::ParticleField::Particle> a;
  std::vector<Engine::ParticleField::Particle> b;
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  EXPECT_TRUE(a.empty()) << "nothing before Play";
  ps.Play();
  w.RunFor(0.2);
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, b);
  ASSERT_EQ(a.size(), 12u);
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i].position, b[i].position);
  w.RunFor(0.3);
  a.clear();
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  EXPECT_TRUE(a.empty()) << "a burst's particles live startLifetime seconds";

  // A loop emits a burst each cycle; Stop lets the ones out live on and emits no more.
  ps.loop = true;
  ps.Play();
  // A cycle is 0.5 s long, so at 0.6 s the first burst has died (at 0.4 s) and the second is 0.1 s
  // old: 12 particles, not 24.
  w.RunFor(0.6);
  a.clear();
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  EXPECT_EQ(a.size(), 12u);
  ps.Stop();
  w.RunFor(0.2);
  a.clear();
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  EXPECT_EQ(a.size(), 12u);
  // The last burst is now 0.6 s old, past its 0.4 s life. Without Stop a third one, due at 1.0 s,
  // would be showing at 1.1 s.
  w.RunFor(0.3);
  a.clear();
  Engine::ParticleField::Evaluate(ps, glm::mat4(1.0f), 7, a);
  EXPECT_TRUE(a.empty());
}

}  // namespace
