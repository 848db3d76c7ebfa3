#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Update cost of live move tweens. First arg: 0 world moves of root objects; 1 local moves of
// children (the usual case for a gun or a magazine part); 2 world moves looping back and forth
// forever. The single plays last far longer than the run, so every tween stays live. Second
// arg: how many.
void BM_TweenUpdateLiveMoves(benchmark::State& state) {
  Engine::World world;
  const int kind = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  Engine::Transform& parent = world.CreateGameObject("parent").GetTransform();
  for (int i = 0; i < count; ++i) {
    Engine::Transform& t =
        world.CreateGameObject("moved", kind == 1 ? &parent : nullptr).GetTransform();
    const glm::vec3 end{static_cast<float>(i % 7), 1.0f, static_cast<float>(i % 13)};
    if (kind == 0) Engine::Tweens::Move(t, end, 1.0e6f);
    if (kind == 1) Engine::Tweens::LocalMove(t, end, 1.0e6f);
    if (kind == 2) {
      const float duration = 0.5f + 0.001f * static_cast<float>(i);
      Engine::Tweens::Move(t, end, duration).SetLoops(-1, Engine::LoopType::Yoyo);
    }
  }
  Engine::TweenManager& tweens = world.Tweens();
  tweens.Update(FRAME);
  for (auto _ : state)
    tweens.Update(FRAME);
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenUpdateLiveMoves)->Args({0, 1000})->Args({1, 1000})->Args({2, 1000});

// Tweens and sequences created and completed all the time: after the warm-up the pool and its
// lists have grown to the peak and nothing more is allocated.
void BM_TweenSteadyChurn(benchmark::State& state) {
  Engine::World world;
  std::vector<Engine::Transform*> targets;
  for (int i = 0; i < 200; ++i)
    targets.push_back(&world.CreateGameObject("t").GetTransform());
  Engine::TweenManager& tweens = world.Tweens();
  int completions = 0;
  std::uint64_t frame = 0;
  auto playFrame = [&] {
    for (int k = 0; k < 8; ++k) {
      Engine::Transform& t = *targets[(frame * 8 + static_cast<std::uint64_t>(k)) % targets.size()];
      const float duration = 0.1f + 0.05f * static_cast<float>(k);
      Engine::Tweens::LocalMove(t, glm::vec3(static_cast<float>(k), 1.0f, 0.0f), duration)
          .SetEase(Engine::Ease::OutBack)
          .OnComplete([&completions] { ++completions; });
    }
    if (frame % 4 == 0) {
      Engine::Transform& t = *targets[frame % targets.size()];
      Engine::Tweens::NewSequence()
          .Append(Engine::Tweens::Scale(t, 1.2f, 0.1f))
          .AppendInterval(0.05f)
          .AppendCallback([&completions] { ++completions; })
          .Append(Engine::Tweens::Scale(t, 1.0f, 0.1f));
    }
    tweens.Update(FRAME);
    ++frame;
  };
  for (int i = 0; i < 240; ++i)
    playFrame();
  const std::uint64_t before = Bench::Allocations();
  for (auto _ : state)
    playFrame();
  const std::uint64_t allocations = Bench::Allocations() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["live_tweens"] = static_cast<double>(tweens.ActiveCount());
  state.counters["pool"] = static_cast<double>(tweens.PoolSize());
  benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_TweenSteadyChurn);

}  // namespace

BENCHMARK_MAIN();
