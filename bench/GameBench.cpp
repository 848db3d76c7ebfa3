// The running game's costs, on the real scene built by GameScene in a headless World:
// - one frame at peak load: five guns firing into a full enemy block, 300+ bullets in flight;
// - heap allocations per frame in that steady firing;
// - a whole level played by the autopilot (game seconds per real second);
// - start-up to the first frame of the home screen;
// - the peak resident memory of a headless ten-level run of the built program.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/track/EnemyController.h"
#include "game/track/MapController.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* START_BUTTON = "HomeScreen/StartButton";
/// Level 10 is the first whose track fills all five magazines under the autopilot's steering.
constexpr int PEAK_LEVEL = 10;
/// Every gun fires on every frame at this multiplier: the slowest delay, 0.75 s, becomes 12.5 ms.
/// The fire-rate boards raise the same multiplier, but never beyond 4.
constexpr float PEAK_ATTACK_SPEED = 60.0f;
/// Health that keeps every enemy of the block standing through the whole benchmark.
constexpr int UNBREAKABLE = 1'000'000'000;
/// The hand stops with its middle gun this far short of the nearest enemy: one gun's stream
/// hits that enemy on every frame and the others fly their whole 1.2 s.
constexpr float PEAK_STOP_DISTANCE = 4.0f;
constexpr int PEAK_MIN_IN_FLIGHT = 300;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

/// The whole game scene in a headless World on the fixed 1/60 s clock, with the store in memory
/// and the connection forced on (as the autopilot runs it).
class Session {
 public:
  explicit Session(std::uint64_t seed = 1) {
    Engine::WorldOptions options;
    options.seed = seed;
    options.assetsDir = TALVRIX_ASSETS_DIR;
    world_ = std::make_unique<Engine::World>(std::move(options));
    world_->GetPlatform().ForceReachability(true);
    std::string error;
    built_ = GameScene::Build(*world_, scene_, error) && scene_.hand && scene_.map && scene_.ui;
    if (!built_) std::fprintf(stderr, "GameBench: the scene did not build: %s\n", error.c_str());
  }
  ~Session() { world_->Quit(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  [[nodiscard]] bool Built() const noexcept { return built_; }
  Engine::World& World() { return *world_; }
  HandController& Hand() { return *scene_.hand; }
  GamePlay::MapController& Map() { return *scene_.map; }
  CoreUI::UIManager& Ui() { return *scene_.ui; }

  /// Steps until `done` holds; false after `seconds` of game time.
  template <typename F>
  bool StepUntil(double seconds, F done) {
    const double end = world_->GetTime().unscaledTime + seconds;
    while (!done()) {
      if (world_->GetTime().unscaledTime >= end || world_->QuitRequested()) return false;
      world_->Step();
    }
    return true;
  }

  /// The home screen has been shown (the loading screen may still cover it).
  bool HomeShown() {
    const CoreUI::HomeScreen* home = Ui().homeScr.Get();
    return home && home->GetGameObject().ActiveInHierarchy();
  }

  /// Waits for the home screen with its start button and taps it; false when the run did not
  /// start.
  bool StartRun() {
    const bool ready = StepUntil(30.0, [this] {
      return !Ui().IsLoading() && Ui().isUICompleted &&
             CoreUI::ScreenTemplates::ScreenCenterOf(*world_, START_BUTTON).x >= 0.0f;
    });
    if (!ready) return false;
    const glm::vec2 at = CoreUI::ScreenTemplates::ScreenCenterOf(*world_, START_BUTTON);
    world_->Input().Press(at);
    world_->Step();
    world_->Input().Release(at);
    world_->Step();
    return Hand().game_run;
  }

  /// Fired bullets flying now.
  int InFlight() {
    int n = 0;
    if (const Engine::Transform* flight = Hand().flyingBulletsTrans.Get()) {
      for (const Engine::Transform* bullet : flight->Children())
        if (bullet->GetGameObject().ActiveSelf()) ++n;
    }
    return n;
  }

 private:
  std::unique_ptr<Engine::World> world_;
  GameScene scene_;
  bool built_ = false;
};

/// Plays PEAK_LEVEL with the autopilot's steering up to the reload zone; once the five loaded
/// guns fire, raises the fire rate, makes the enemy block unbreakable and stops the hand short
/// of it, then lets the bullets fill the air. Empty with the reason in `error` when the scene
/// did not get there.
std::unique_ptr<Session> PeakScene(std::string& error) {
  auto session = std::make_unique<Session>();
  Session& s = *session;
  if (!s.Built()) {
    error = "the scene did not build";
    return nullptr;
  }
  DataCore::DataBaseManager::Instance()->SetCurrentLevel(PEAK_LEVEL);
  if (!s.StartRun()) {
    error = "the run did not start";
    return nullptr;
  }
  HandController& hand = s.Hand();
  App::Autopilot::Steering steering(s.World());
  // Steer while collecting; from the reload zone on the row keeps the centre.
  bool reloadZone = false;
  const bool loaded = s.StepUntil(120.0, [&] {
    if (s.Ui().resultRequestCount > 0) return true;
    if (!hand.game_run && !reloadZone) {
      reloadZone = true;
      steering.Lift();
    }
    if (reloadZone) return s.InFlight() > 0;
    steering.BeforeFrame(hand, s.Map());
    return false;
  });
  if (!loaded || s.Ui().resultRequestCount > 0) {
    error = "the guns never fired";
    return nullptr;
  }
  if (hand.gunIndex != HandController::GUN_SLOTS - 1) {
    error = "fewer than five guns were loaded";
    return nullptr;
  }
  hand.mulAttackSpeed = PEAK_ATTACK_SPEED;
  std::vector<GamePlay::EnemyController*> enemies;
  s.Map().enemiesTrans->GetGameObject().GetComponentsInChildren(enemies, true);
  float nearest = std::numeric_limits<float>::max();
  for (GamePlay::EnemyController* enemy : enemies) {
    enemy->_heal = UNBREAKABLE;
    nearest = std::min(nearest, enemy->GetTransform().Position().z);
  }
  if (enemies.empty()) {
    error = "the level has no enemy block";
    return nullptr;
  }
  const Engine::Transform& middleGun = *hand.guns->guns[2].Get();
  const bool stopped = s.StepUntil(30.0, [&] {
    if (nearest - middleGun.Position().z > PEAK_STOP_DISTANCE) return false;
    hand.speed_player = 0.0f;
    return true;
  });
  // Two seconds for the first bullets to expire and the count to settle.
  s.World().RunFrames(120);
  if (!stopped || !hand.game_run || s.InFlight() < PEAK_MIN_IN_FLIGHT) {
    error = "the peak did not build up (" + std::to_string(s.InFlight()) + " bullets in flight)";
    return nullptr;
  }
  return session;
}

}  // namespace

// One frame of the real scene at peak load. Goal: at most 0.5 ms of CPU.
static void BM_PeakFrame(benchmark::State& state) {
  std::string error;
  std::unique_ptr<Session> session = PeakScene(error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  Session& s = *session;
  std::int64_t inFlight = 0;
  int fewest = std::numeric_limits<int>::max();
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.World().Step();
    state.PauseTiming();
    const int n = s.InFlight();
    state.ResumeTiming();
    inFlight += n;
    fewest = std::min(fewest, n);
    ++frames;
  }
  state.counters["in_flight"] = static_cast<double>(inFlight) / static_cast<double>(frames);
  state.counters["in_flight_min"] = fewest;
  state.counters["objects"] = static_cast<double>(s.World().ObjectCount());
}
BENCHMARK(BM_PeakFrame)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame in the same steady firing. Goal: 0.
static void BM_SteadyFiringAllocations(benchmark::State& state) {
  std::string error;
  std::unique_ptr<Session> session = PeakScene(error);
  if (!session) {
    state.SkipWithError(error.c_str());
    return;
  }
  Session& s = *session;
  const std::uint64_t before = Bench::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    s.World().Step();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(frames);
  state.counters["in_flight"] = s.InFlight();
}
BENCHMARK(BM_SteadyFiringAllocations)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// Levels played by the autopilot in one session, as `talvrix --headless --autoplay --levels N`
// plays them from fresh saved progress: scene build, loading, home, the settings popup, each
// run, its result, the claim and the shop, back home. The argument is the number of levels; one
// level is dominated by the start-up (the scene, the screens and their sprites are made once per
// session). Goal: at least 100 game seconds per real second.
static void BM_AutopilotLevels(benchmark::State& state) {
  double gameSeconds = 0.0;
  double realSeconds = 0.0;
  double startSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Session s;
    if (!s.Built()) {
      state.SkipWithError("the scene did not build");
      return;
    }
    std::ostringstream lines;
    bool failed = false;
    App::Autopilot::Config config;
    config.levels = static_cast<int>(state.range(0));
    config.out = &lines;
    config.failed = &failed;
    s.World()
        .CreateGameObject("Autopilot")
        .AddComponent<App::Autopilot>()
        .Configure(config, s.Hand(), s.Map(), s.Ui());
    s.StepUntil(30.0, [&s] { return s.HomeShown(); });
    const Clock::time_point home = Clock::now();
    while (!s.World().QuitRequested())
      s.World().Step();
    const Clock::time_point end = Clock::now();
    if (failed) {
      state.SkipWithError("the autopilot got stuck");
      return;
    }
    gameSeconds += s.World().GetTime().unscaledTime;
    realSeconds += Seconds(start, end);
    startSeconds += Seconds(start, home);
    state.SetIterationTime(Seconds(start, end));
  }
  state.counters["game_s_per_real_s"] = gameSeconds / realSeconds;
  // The same without the start-up to the home screen.
  state.counters["after_start_game_s_per_real_s"] = gameSeconds / (realSeconds - startSeconds);
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutopilotLevels)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Start-up to the first frame of the home screen: the World, the scene build and the frames
// until the home screen has been shown. Goal: at most 200 ms. The loading screen then covers it
// for the home screen's opening delay (3.5 s of game time on a first launch); that wait is
// counted separately as `to_loading_hidden_ms`.
static void BM_StartupToHome(benchmark::State& state) {
  double toHidden = 0.0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    Session s;
    if (!s.Built() || !s.StepUntil(30.0, [&s] { return s.HomeShown(); })) {
      state.SkipWithError("the home screen did not show");
      return;
    }
    const Clock::time_point shown = Clock::now();
    frames += s.World().GetTime().frameCount;
    s.StepUntil(30.0, [&s] { return !s.Ui().IsLoading(); });
    toHidden += Seconds(start, Clock::now());
    state.SetIterationTime(Seconds(start, shown));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / n;
  state.counters["to_loading_hidden_ms"] = toHidden * 1000.0 / n;
}
BENCHMARK(BM_StartupToHome)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Peak resident memory of `talvrix --headless --autoplay --levels 10` from fresh saved
// progress, read from wait4. Goal: at most 64 MB.
static void BM_TenLevelPeakMemory(benchmark::State& state) {
  for (auto _ : state) {
    char dir[] = "/tmp/talvrix-bench-XXXXXX";
    if (!mkdtemp(dir)) {
      state.SkipWithError("no scratch folder");
      return;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      const int quiet = std::freopen("/dev/null", "w", stdout) ? 0 : 1;
      execl(TALVRIX_PROGRAM, TALVRIX_PROGRAM, "--headless", "--autoplay", "--levels", "10",
            "--data-dir", dir, "--seed", "1", static_cast<char*>(nullptr));
      _exit(127 + quiet);
    }
    int status = 0;
    rusage usage{};
    const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
    state.SetIterationTime(Seconds(start, Clock::now()));
    std::filesystem::remove_all(dir);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the ten-level run failed");
      return;
    }
    // Linux reports ru_maxrss in kilobytes (what /usr/bin/time prints as "Maximum resident").
    state.counters["max_rss_kB"] = static_cast<double>(usage.ru_maxrss);
    state.counters["max_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_TenLevelPeakMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
