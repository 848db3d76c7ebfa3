#include <benchmark/benchmark.h>

#include "engine/resources/Resources.h"
#include "game/sound/SoundLibrary.h"

namespace {

// Start-up cost of the game's sounds: every clip synthesized and registered, as the scene does
// before its first frame.
void BM_SoundLibraryRegisterSounds(benchmark::State& state) {
  for (auto _ : state) {
    Engine::ResourceRegistry registry("");
    CoreSound::SoundLibrary::RegisterSounds(registry);
    benchmark::DoNotOptimize(registry.LoadClip("Sounds/Win"));
  }
}
BENCHMARK(BM_SoundLibraryRegisterSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
