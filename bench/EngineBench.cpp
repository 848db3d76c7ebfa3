// Core engine costs: an idle frame with many objects, routine resumes, and the heap traffic of a
// steady frame.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace {

class Ticker : public Engine::Component {
 public:
  int ticks = 0;
  Engine::Routine Loop() {
    for (;;) {
      co_await Engine::NextFrame{};
      ++ticks;
    }
  }
  Engine::Routine Shots() {
    // A routine that waits, ends and is started again: the firing loop's pattern.
    co_await Engine::Seconds{0.05f};
    ++ticks;
  }
  void Update() override {
    if (!shots.IsRunning()) shots = StartCoroutine(Shots());
  }
  Engine::RoutineHandle shots;
};

class Spinner : public Engine::Component {
 public:
  void Update() override {
    GetTransform().SetLocalPosition(GetTransform().LocalPosition() + glm::vec3(0, 0, 0.1f));
  }
};

}  // namespace

static void BM_WorldFrameIdle2000Objects(benchmark::State& state) {
  Engine::World world;
  for (int i = 0; i < 2000; ++i)
    world.CreateGameObject("idle");
  for (auto _ : state)
    world.Step();
}
BENCHMARK(BM_WorldFrameIdle2000Objects);

static void BM_WorldFrameMovingObjects(benchmark::State& state) {
  Engine::World world;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    world.CreateGameObject("mover").AddComponent<Spinner>();
  }
  for (auto _ : state)
    world.Step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorldFrameMovingObjects)->Arg(500);

// Cost of one resume, per routine per frame, with 1,000 routines waiting a frame each.
static void BM_RoutineResume(benchmark::State& state) {
  Engine::World world;
  auto& host = world.CreateGameObject("host").AddComponent<Ticker>();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i)
    host.StartCoroutine(host.Loop());
  for (auto _ : state) {
    // Move the frame counter on so that every NextFrame wait is due.
    world.GetTime().frameCount += 1;
    world.Routines().ResumeWaiting();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(host.ticks);
}
BENCHMARK(BM_RoutineResume)->Arg(100)->Arg(1000);

// Heap allocations per frame once routines start and end continuously (goal: 0).
static void BM_SteadyFrameAllocations(benchmark::State& state) {
  Engine::World world;
  for (int i = 0; i < 200; ++i) {
    auto& go = world.CreateGameObject("shooter");
    go.AddComponent<Ticker>();
    go.AddComponent<Spinner>();
  }
  world.RunFrames(120);  // warm-up: pools and lists reach their steady size
  const std::uint64_t before = Bench::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations);

BENCHMARK_MAIN();
