// Trigger detection on the run's peak load: 500 fired bullets flying along +Z through 100 static
// targets on a 200 unit track, five lanes wide. Only TriggerSystem::Step() is timed (it includes
// the world poses of the bullets that moved); heap allocations are counted around it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/TriggerSystem.h"

namespace {

constexpr int BULLETS = 500;
constexpr int TARGETS = 100;
constexpr int LANES = 5;
constexpr float TRACK_LENGTH = 200.0f;
constexpr float LANE_WIDTH = 1.0f;
// A fired bullet flies 4.5 units per second: 0.09 units per 0.02 s step.
constexpr float BULLET_STEP = 4.5f * 0.02f;

class HitCounter : public Engine::Component {
 public:
  std::int64_t hits = 0;
  void OnTriggerEnter(Engine::BoxCollider& /*other*/) override { ++hits; }
  void OnTriggerExit(Engine::BoxCollider& /*other*/) override { --hits; }
};

float LaneX(int lane) {
  return (static_cast<float>(lane) - (LANES - 1) * 0.5f) * LANE_WIDTH;
}

struct Track {
  std::vector<Engine::Transform*> bullets;
  std::int64_t* hits = nullptr;
};

Track BuildTrack(Engine::World& world, float targetYawDegrees) {
  Track track;
  for (int i = 0; i < TARGETS; ++i) {
    Engine::GameObject& target = world.CreateGameObject("Block");
    target.GetTransform().SetPosition(
        {LaneX(i % LANES), 0.5f, TRACK_LENGTH * static_cast<float>(i) / TARGETS});
    target.GetTransform().SetEulerAngles({0.0f, targetYawDegrees, 0.0f});
    target.AddComponent<Engine::BoxCollider>().SetSize({0.9f, 1.0f, 0.4f});
    target.AddComponent<HitCounter>();
  }
  for (int i = 0; i < BULLETS; ++i) {
    Engine::GameObject& bullet = world.CreateGameObject("FlyingBullet");
    // Spread so that neighbours in a lane never touch: 100 per lane, 2 units apart, staggered.
    const float z = TRACK_LENGTH * static_cast<float>(i / LANES) / (BULLETS / LANES) +
                    0.37f * static_cast<float>(i % LANES);
    bullet.GetTransform().SetPosition({LaneX(i % LANES), 0.5f, z});
    bullet.AddComponent<Engine::MovingBody>();
    bullet.AddComponent<Engine::BoxCollider>().SetSize({0.1f, 0.1f, 0.2f});
    track.bullets.push_back(&bullet.GetTransform());
  }
  return track;
}

void MoveBullets(const Track& track) {
  for (Engine::Transform* bullet : track.bullets) {
    glm::vec3 p = bullet->Position();
    p.z += BULLET_STEP;
    // Back to the start of the track, like a pooled bullet fired again.
    if (p.z > TRACK_LENGTH) p.z -= TRACK_LENGTH;
    bullet->SetPosition(p);
  }
}

// Argument: yaw of the targets in degrees; turned targets need the exact oriented-box test for
// every candidate pair, square ones are their own bounds.
void BM_TriggerStep500Bullets100Targets(benchmark::State& state) {
  Engine::World world;
  const Track track = BuildTrack(world, static_cast<float>(state.range(0)));
  Engine::TriggerSystem& triggers = world.Triggers();
  // Warm up until every list has grown to its working size.
  for (int i = 0; i < 500; ++i) {
    MoveBullets(track);
    triggers.Step();
  }
  std::uint64_t allocations = 0;
  std::uint64_t contacts = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    MoveBullets(track);
    const std::uint64_t before = Bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    triggers.Step();
    const auto end = std::chrono::steady_clock::now();
    allocations += Bench::Allocations() - before;
    contacts += triggers.ContactCount();
    ++steps;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  const double perStep = steps > 0 ? 1.0 / static_cast<double>(steps) : 0.0;
  state.counters["allocs/step"] = static_cast<double>(allocations) * perStep;
  state.counters["contacts"] = static_cast<double>(contacts) * perStep;
  state.counters["colliders"] = static_cast<double>(triggers.ColliderCount());
}
BENCHMARK(BM_TriggerStep500Bullets100Targets)
    ->Arg(0)
    ->Arg(15)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same scene at rest: nothing moved since the last step, so no bounds are recomputed.
void BM_TriggerStepAtRest(benchmark::State& state) {
  Engine::World world;
  BuildTrack(world, 0.0f);
  Engine::TriggerSystem& triggers = world.Triggers();
  triggers.Step();
  for (auto _ : state)
    triggers.Step();
  state.counters["colliders"] = static_cast<double>(triggers.ColliderCount());
}
BENCHMARK(BM_TriggerStepAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
