// The loaded guns in the shooting view: their bodies on screen, clear of the bottom edge and of the
// sandbag, on the narrow phones the game is played on; before that, the row on the track rests on
// the road. Played through the real track, run and camera rig.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/track/MapController.h"
#include "tests/game/run/RunFixture.h"

namespace {

using RunTest::RunFixture;

struct Extent {
  glm::vec3 low{1e9f};
  glm::vec3 high{-1e9f};
};

/// World and screen extents of every mesh box under `root`.
void Measure(const Engine::Transform& root, const Engine::Camera* camera, glm::vec2 screen,
             Extent& world, Extent& onScreen) {
  std::vector<Engine::MeshRenderer*> renderers;
  root.GetGameObject().GetComponentsInChildren(renderers);
  for (const Engine::MeshRenderer* r : renderers) {
    const glm::mat4 m = r->GetTransform().LocalToWorld() *
                        glm::translate(glm::mat4(1.0f), r->offset) *
                        glm::scale(glm::mat4(1.0f), r->size);
    for (int c = 0; c < 8; ++c) {
      const glm::vec4 unit{(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f,
                           1.0f};
      const glm::vec3 p = glm::vec3(m * unit);
      world.low = glm::min(world.low, p);
      world.high = glm::max(world.high, p);
      if (camera) {
        const glm::vec3 s = camera->WorldToScreenPoint(p, screen);
        onScreen.low = glm::min(onScreen.low, s);
        onScreen.high = glm::max(onScreen.high, s);
      }
    }
  }
}

Extent MeshExtent(const Engine::MeshRenderer& r, const Engine::Camera* camera, glm::vec2 screen,
                  Extent* onScreen) {
  Extent world;
  const glm::mat4 m = r.GetTransform().LocalToWorld() * glm::translate(glm::mat4(1.0f), r.offset) *
                      glm::scale(glm::mat4(1.0f), r.size);
  for (int c = 0; c < 8; ++c) {
    const glm::vec4 unit{(c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f,
                         1.0f};
    const glm::vec3 p = glm::vec3(m * unit);
    world.low = glm::min(world.low, p);
    world.high = glm::max(world.high, p);
    if (camera && onScreen) {
      const glm::vec3 s = camera->WorldToScreenPoint(p, screen);
      onScreen->low = glm::min(onScreen->low, s);
      onScreen->high = glm::max(onScreen->high, s);
    }
  }
  return world;
}

bool Overlap(const Extent& a, const Extent& b, int axes) {
  for (int i = 0; i < axes; ++i)
    if (a.high[i] <= b.low[i] || b.high[i] <= a.low[i]) return false;
  return true;
}

/// Whether the straight line from `from` to `to` passes through the box.
bool Crosses(glm::vec3 from, glm::vec3 to, const Extent& box) {
  float enter = 0.0f;
  float leave = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float d = to[i] - from[i];
    if (std::abs(d) < 1e-6f) {
      if (from[i] < box.low[i] || from[i] > box.high[i]) return false;
      continue;
    }
    float a = (box.low[i] - from[i]) / d;
    float b = (box.high[i] - from[i]) / d;
    if (a > b) std::swap(a, b);
    enter = std::max(enter, a);
    leave = std::min(leave, b);
  }
  return enter < leave;
}

}  // namespace

TEST(GunsMoverController, LoadedGunsAreReadableAndClearOfTheSandbag) {
  RunFixture f;
  HandController& h = f.Hand();
  f.Collect(72);
  h.game_run = true;
  // On the track the display row rests on the road.
  for (int s = 0; s < 5; ++s) {
    Extent world;
    Extent unused;
    Measure(f.Gun(s), nullptr, {}, world, unused);
    EXPECT_LE(world.low.y, 0.01f) << "gun " << s << " floats at " << world.low.y;
    EXPECT_GE(world.high.y, 0.02f) << "gun " << s << " is under the road";
  }
  ASSERT_TRUE(f.w.RunUntil([&h] { return !h.game_run; }, 60.0)) << "the hand never stopped";
  ASSERT_TRUE(f.w.RunUntil([&h] { return h.game_run; }, 12.0)) << "the guns never fired";
  ASSERT_EQ(h.gunIndex, 4);
  const Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const auto* sandbag =
      f.track.map->sandbagTrans->GetGameObject().GetComponent<Engine::MeshRenderer>();
  ASSERT_NE(sandbag, nullptr);

  // From the first shot on, for a second and a half of running.
  for (int step = 0; step < 15; ++step) {
    SCOPED_TRACE(testing::Message() << "at " << step * 0.1 << " s of shooting");
    for (const glm::vec2 screen : {glm::vec2{1080.0f, 1920.0f}, glm::vec2{1080.0f, 2340.0f}}) {
      SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
      const Extent bag = MeshExtent(*sandbag, nullptr, screen, nullptr);
      for (int s = 0; s < 5; ++s) {
        Extent world;
        Extent onScreen;
        Measure(f.Gun(s), camera, screen, world, onScreen);
        const float middle = 0.5f * (onScreen.low.y + onScreen.high.y);
        // The body is on the screen, well above its bottom edge, not just the barrel's tip.
        EXPECT_GT(middle, 0.1f * screen.y) << "gun " << s;
        EXPECT_GT(onScreen.low.y, 0.0f) << "gun " << s;
        EXPECT_LT(onScreen.high.y, 0.5f * screen.y) << "gun " << s;
        EXPECT_GT(onScreen.low.x, 0.0f) << "gun " << s;
        EXPECT_LT(onScreen.high.x, screen.x) << "gun " << s;
        // Never through the sandbag, nor behind it.
        EXPECT_FALSE(Overlap(world, bag, 3)) << "gun " << s << " runs through the sandbag";
        EXPECT_FALSE(
            Crosses(camera->GetTransform().Position(), 0.5f * (world.low + world.high), bag))
            << "gun " << s << " is hidden behind the sandbag";
      }
    }
    f.w.RunFor(0.1);
  }
  h.StopShooting();
}
