// Trigger detection on the run's loads. Only TriggerSystem::Step() is timed (it includes the world
// poses of the bullets that moved); heap allocations are counted around it.
// - 500 fired bullets spread along +Z through 100 static targets on a 200 unit track, five lanes;
// - the gun row's dense band: five streams 0.2 apart, each bullet close behind the one before
//   (overlapping it), all within the 5.4 units a bullet flies, in front of a line of enemies.
#include <benchmark/benchmark.h>

#include <array>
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

// The gun row's streams, as the game fires them: bullets 0.1 x 0.1 x 0.2 flying 4.5 a second for
// 1.2 s, one stream per gun 0.2 apart (the row of five at x = -0.4 .. 0.4).
constexpr int STREAMS = 5;
constexpr float STREAM_SPACING = 0.2f;
constexpr float FLIGHT = 4.5f * 1.2f;
constexpr float GUN_HEIGHT = 0.45f;
/// A line of four enemies across the streams a little short of the end of a bullet's flight,
/// and the rest of the track's targets behind it.
constexpr std::array<float, 4> ENEMY_X = {-0.3f, -0.1f, 0.1f, 0.3f};
constexpr float ENEMY_LINE_Z = 5.0f;
constexpr int TRACK_TARGETS = 100;
/// Fired bullets sit on a collision layer of their own that does not meet itself, as the game's
/// bullet template sets them up: bullets never touch bullets.
constexpr int BULLET_LAYER = 1;

struct Streams {
  std::vector<Engine::Transform*> bullets;
};

Streams BuildStreams(Engine::World& world, int bulletCount) {
  for (std::size_t i = 0; i < ENEMY_X.size(); ++i) {
    Engine::GameObject& enemy = world.CreateGameObject("Enemy");
    enemy.GetTransform().SetPosition({ENEMY_X[i], 0.6f, ENEMY_LINE_Z});
    enemy.AddComponent<Engine::BoxCollider>().SetSize({0.5f, 1.2f, 0.4f});
    enemy.AddComponent<HitCounter>();
  }
  for (int i = 0; i < TRACK_TARGETS; ++i) {
    Engine::GameObject& target = world.CreateGameObject("Block");
    target.GetTransform().SetPosition(
        {LaneX(i % LANES), 0.5f, 8.0f + 2.0f * static_cast<float>(i / LANES)});
    target.AddComponent<Engine::BoxCollider>().SetSize({0.9f, 1.0f, 0.4f});
    target.AddComponent<HitCounter>();
  }
  Streams streams;
  const int perStream = (bulletCount + STREAMS - 1) / STREAMS;
  const float spacing = FLIGHT / static_cast<float>(perStream);
  for (int i = 0; i < bulletCount; ++i) {
    const int stream = i % STREAMS;
    Engine::GameObject& bullet = world.CreateGameObject("FlyingBullet");
    bullet.SetTag("FlyingBullet");
    const float x = (static_cast<float>(stream) - (STREAMS - 1) * 0.5f) * STREAM_SPACING;
    bullet.GetTransform().SetPosition({x, GUN_HEIGHT, spacing * static_cast<float>(i / STREAMS)});
    bullet.AddComponent<Engine::MovingBody>();
    auto& collider = bullet.AddComponent<Engine::BoxCollider>();
    collider.SetSize({0.1f, 0.1f, 0.2f});
    collider.SetCollisionLayer(BULLET_LAYER);
    collider.SetCollisionMask(~(1u << BULLET_LAYER));
    streams.bullets.push_back(&bullet.GetTransform());
  }
  return streams;
}

void MoveStreams(const Streams& streams) {
  for (Engine::Transform* bullet : streams.bullets) {
    glm::vec3 p = bullet->Position();
    p.z += BULLET_STEP;
    // Back to the muzzle at the end of the flight, like a pooled bullet fired again.
    if (p.z > FLIGHT) p.z -= FLIGHT;
    bullet->SetPosition(p);
  }
}

// Argument: bullets in flight. 314 is the game's peak with five guns firing every frame; the
// larger bands are that peak with more and faster guns.
void BM_TriggerStepDenseStreams(benchmark::State& state) {
  Engine::World world;
  const Streams streams = BuildStreams(world, static_cast<int>(state.range(0)));
  Engine::TriggerSystem& triggers = world.Triggers();
  for (int i = 0; i < 100; ++i) {
    MoveStreams(streams);
    triggers.Step();
  }
  std::uint64_t allocations = 0;
  std::uint64_t contacts = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    MoveStreams(streams);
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
  state.counters["bullets"] = static_cast<double>(streams.bullets.size());
}
BENCHMARK(BM_TriggerStepDenseStreams)
    ->Arg(314)
    ->Arg(1034)
    ->Arg(2834)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
