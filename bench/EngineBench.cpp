#include <benchmark/benchmark.h>

#include "engine/core/World.h"

static void BM_WorldFrameIdle(benchmark::State& state) {
  Engine::World world;
  for (int i = 0; i < 2000; ++i) world.CreateGameObject("idle");
  for (auto _ : state) world.Step();
}
BENCHMARK(BM_WorldFrameIdle);

BENCHMARK_MAIN();
