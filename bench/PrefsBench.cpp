// One preference write and one read on a file-backed store (WAL, synchronous=NORMAL), as the game
// does them when it saves progress; the in-memory store for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// A fresh folder under the system temp folder, removed again when the benchmark ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("talvrix-bench-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A store the size of a played game's: a few hundred keys.
void Fill(Engine::PrefsStore& store) {
  for (int i = 0; i < 300; ++i)
    store.SetInt("Gun_" + std::to_string(i), i);
  store.SetString("equipped", "Gun_3");
  store.Checkpoint();
}

void BM_PrefsSetIntFile(benchmark::State& state) {
  const TempFolder folder("set");
  Engine::PrefsStore store(folder.File("prefs.db"));
  Fill(store);
  int value = 0;
  const std::uint64_t allocationsBefore = Bench::Allocations();
  for (auto _ : state)
    store.SetInt("Money", ++value);
  state.counters["allocs/write"] =
      benchmark::Counter(static_cast<double>(Bench::Allocations() - allocationsBefore) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PrefsSetIntFile)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefsGetIntFile(benchmark::State& state) {
  const TempFolder folder("get");
  Engine::PrefsStore store(folder.File("prefs.db"));
  Fill(store);
  store.SetInt("Money", 1234);
  const std::uint64_t allocationsBefore = Bench::Allocations();
  for (auto _ : state)
    benchmark::DoNotOptimize(store.GetInt("Money"));
  state.counters["allocs/read"] =
      benchmark::Counter(static_cast<double>(Bench::Allocations() - allocationsBefore) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PrefsGetIntFile)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefsSetStringFile(benchmark::State& state) {
  const TempFolder folder("set-string");
  Engine::PrefsStore store(folder.File("prefs.db"));
  Fill(store);
  // A changed text each time: SQLite skips writing a page whose content is unchanged.
  std::string value(200, 'g');
  int mark = 0;
  for (auto _ : state) {
    value[0] = static_cast<char>('a' + (++mark % 26));
    store.SetString("unlocked", value);
  }
}
BENCHMARK(BM_PrefsSetStringFile)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One write followed by the full-sync checkpoint of a focus loss; dominated by fsync.
void BM_PrefsSetIntAndCheckpoint(benchmark::State& state) {
  const TempFolder folder("checkpoint");
  Engine::PrefsStore store(folder.File("prefs.db"));
  Fill(store);
  int value = 0;
  for (auto _ : state) {
    store.SetInt("Money", ++value);
    store.Checkpoint();
  }
}
BENCHMARK(BM_PrefsSetIntAndCheckpoint)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefsSetIntMemory(benchmark::State& state) {
  Engine::PrefsStore store("");
  Fill(store);
  int value = 0;
  for (auto _ : state)
    store.SetInt("Money", ++value);
}
BENCHMARK(BM_PrefsSetIntMemory)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
