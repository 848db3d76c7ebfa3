// One preference write and one read on a file-backed store (WAL, synchronous=NORMAL), as the game
// does them when it saves progress; the in-memory store for comparison; and the writes of a long
// stretch of play, one a frame inside a World's frames, as percentiles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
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

// A fresh save made at the first start: the store opened on a folder without one (the file,
// its table and version made durable), timed up to the end of the constructor.
void BM_PrefsCreateFresh(benchmark::State& state) {
  const TempFolder folder("create");
  const std::string path = folder.File("prefs.db");
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(path + suffix);
    state.ResumeTiming();
    auto store = std::make_unique<Engine::PrefsStore>(path);
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrefsCreateFresh)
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

// What a frame of play does with the store: reads the settings and the chosen gun as the shots
// and hits do, then saves the money of a kill, timed. Every LEVEL_WRITES frames a result screen
// opens: the checkpoint of that moment of rest, then the screen's own save (the next level),
// timed apart.
class PlayingFrame : public Engine::Component {
 public:
  static constexpr int LEVEL_WRITES = 1000;
  std::vector<double> playMicros;
  std::vector<double> restMicros;
  int reads = 0;

  void Update() override {
    for (const char* key : {"Sound", "Vibrate", "IndexChoosedGun_1", "IndexChoosedGun_2"})
      reads += Engine::Prefs::GetInt(key, 1);
    if (++frames_ % LEVEL_WRITES == 0) {
      Engine::Prefs::Save();
      restMicros.push_back(Timed([this] { Engine::Prefs::SetInt("Level", frames_); }));
      return;
    }
    playMicros.push_back(Timed([this] { Engine::Prefs::SetInt("Money", frames_); }));
  }

 private:
  template <typename F>
  static double Timed(F write) {
    const auto start = std::chrono::steady_clock::now();
    write();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
  }
  int frames_ = 0;
};

// 20,000 frames of a World that keeps its progress in a file, each saving one value, as a long
// stretch of play does (a kill pays and saves every few frames at the peak), with a result
// screen every 1,000: the percentiles of one write in play and the writes over 1 ms. Goal: p99.9
// at most 100 us, none over 1 ms in play.
void BM_PrefsWritesDuringPlay(benchmark::State& state) {
  constexpr int FRAMES = 20'000;
  const TempFolder folder("play");
  std::vector<double> play;
  std::vector<double> rest;
  for (auto _ : state) {
    std::filesystem::remove(folder.File("prefs.db"));
    Engine::WorldOptions options;
    options.prefsPath = folder.File("prefs.db");
    Engine::World world(std::move(options));
    Fill(world.Prefs());
    world.Prefs().SetInt("Level", 1);  // the start's own save, at rest like the result screens'
    auto& frame = world.CreateGameObject("Play").AddComponent<PlayingFrame>();
    frame.playMicros.reserve(FRAMES);
    world.RunFrames(FRAMES);
    play.insert(play.end(), frame.playMicros.begin(), frame.playMicros.end());
    rest.insert(rest.end(), frame.restMicros.begin(), frame.restMicros.end());
    benchmark::DoNotOptimize(frame.reads);
  }
  std::sort(play.begin(), play.end());
  const auto at = [&play](double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(play.size()));
    return play[std::min(play.size() - 1, i)];
  };
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["p99.9_us"] = at(0.999);
  state.counters["max_us"] = play.back();
  state.counters["over_1ms"] =
      static_cast<double>(play.end() - std::upper_bound(play.begin(), play.end(), 1000.0));
  state.counters["writes"] = static_cast<double>(play.size());
  state.counters["rest_max_us"] = rest.empty() ? 0.0 : *std::max_element(rest.begin(), rest.end());
}
BENCHMARK(BM_PrefsWritesDuringPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
