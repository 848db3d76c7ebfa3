// The running game's costs, on the real scene built by GameScene in a headless World that keeps
// its progress in a prefs.db file of a scratch data folder, as the program does:
// - one frame at peak load: five guns firing, every stream hitting enemies that die, pay their
//   money (a store write) and stand up again, 300+ bullets in flight;
// - heap allocations per frame in that steady firing, every malloc counted, over 12,000 frames;
// - a whole level played by the autopilot (game seconds per real second);
// - start-up to the first frame of the home screen;
// - the peak resident memory of a headless ten-level run of the built program.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "bench/AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/TriggerSystem.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "game/run/FlyingBullet.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/scene/GameScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyController.h"
#include "game/track/MapController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* START_BUTTON = "HomeScreen/StartButton";
/// Level 10 is the first whose track fills all five magazines under the autopilot's steering.
constexpr int PEAK_LEVEL = 10;
/// Every gun fires on every frame at this multiplier: the slowest delay, 0.75 s, becomes 12.5 ms.
/// The fire-rate boards raise the same multiplier, but never beyond 4.
constexpr float PEAK_ATTACK_SPEED = 60.0f;
/// The hand stops with its middle gun this far short of the nearest enemy.
constexpr float PEAK_STOP_DISTANCE = 4.0f;
/// Then the targets stand in one line this far ahead of the middle gun, a little short of the
/// 5.4 a bullet flies in its 1.2 s, so that the air between fills with bullets.
constexpr float PEAK_HIT_DISTANCE = 5.0f;
/// Four targets side by side across the row of five streams (0.2 apart, bullets 0.1 wide,
/// enemies 0.5 wide): every stream meets one or two of them.
constexpr std::array<float, 4> PEAK_TARGET_X = {-0.3f, -0.1f, 0.1f, 0.3f};
/// The five streams fire 300 bullets a second, about 20 times what the guns fire at their own
/// rates (15.3 a second at 0.6, 0.18, 0.36, 0.25 and 0.75 s); targets this much tougher than
/// authored die about as often as enemies do in the game, a few times a second.
constexpr int PEAK_HEALTH_SCALE = 20;
constexpr int PEAK_MIN_IN_FLIGHT = 300;
constexpr int STEADY_FRAMES = 12'000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

/// A fresh scratch data folder, removed with everything in it.
class DataFolder {
 public:
  DataFolder() {
    char dir[] = "/tmp/talvrix-bench-XXXXXX";
    if (mkdtemp(dir)) path_ = dir;
  }
  ~DataFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};

/// The whole game scene in a headless World on the fixed 1/60 s clock, set up as
/// `talvrix --headless --data-dir <scratch>` sets it up (progress in `prefs.db` there, the
/// services' records beside it), with the connection forced on as the autopilot runs it.
class Session {
 public:
  explicit Session(std::uint64_t seed = 1) {
    App::Options o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = data_.Path();
    o.assetsDir = TALVRIX_ASSETS_DIR;
    world_ = std::make_unique<Engine::World>(App::WorldOptionsFor(o));
    App::ApplyServiceOptions(o, *world_);
    world_->GetPlatform().ForceReachability(true);
    std::string error;
    built_ = !data_.Path().empty() && GameScene::Build(*world_, scene_, error) && scene_.hand &&
             scene_.map && scene_.ui;
    if (!built_) std::fprintf(stderr, "GameBench: the scene did not build: %s\n", error.c_str());
  }
  ~Session() {
    world_->Quit();
    world_.reset();
  }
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
  DataFolder data_;
  std::unique_ptr<Engine::World> world_;
  GameScene scene_;
  bool built_ = false;
};

/// The peak scene and the targets that its five streams wear down.
struct Peak {
  std::unique_ptr<Session> session;
  std::vector<GamePlay::EnemyController*> targets;
  std::int64_t kills = 0;
  /// Per gun slot, the oldest of its bullets seen in flight (seconds); a stream that hits stays
  /// well below the 1.2 s after which a bullet that met nothing goes back to its pool.
  std::array<float, HandController::GUN_SLOTS> oldest{};

  /// One frame of the game, then what the gun row would do on driving on: a target that died
  /// in it has its money collected (paid and saved) and stands up again for the next bullets.
  void Frame() {
    session->World().Step();
    for (GamePlay::EnemyController* enemy : targets) {
      const GamePlay::EnemyBodyModel* body = enemy->body.Get();
      if (body && body->GetGameObject().ActiveSelf()) continue;
      enemy->Disappear();
      enemy->Init();
      ++kills;
    }
  }

  /// Records the age of the bullets in flight.
  void Watch() {
    const Engine::Transform* flight = session->Hand().flyingBulletsTrans.Get();
    if (!flight) return;
    for (const Engine::Transform* t : flight->Children()) {
      const auto* bullet = t->GetGameObject().GetComponent<GamePlay::FlyingBullet>();
      if (!bullet || !t->GetGameObject().ActiveSelf() || bullet->type < 0 ||
          bullet->type >= HandController::GUN_SLOTS)
        continue;
      float& o = oldest[static_cast<std::size_t>(bullet->type)];
      o = std::max(o, bullet->coutTimeAutoHide);
    }
  }

  /// Gun slots whose stream met a target before its bullets timed out.
  [[nodiscard]] int StreamsHitting() const {
    return static_cast<int>(
        std::count_if(oldest.begin(), oldest.end(), [](float age) { return age < 1.15f; }));
  }
};

/// Plays PEAK_LEVEL with the autopilot's steering up to the reload zone; once the five loaded
/// guns fire, raises the fire rate and stops the hand short of the enemy block, lines up its
/// enemies across the five streams, then lets the bullets fill the air. `session` is empty, with
/// the reason in `error`, when the scene did not get there.
Peak PeakScene(std::string& error) {
  Peak peak;
  peak.session = std::make_unique<Session>();
  Session& s = *peak.session;
  auto fail = [&](std::string why) {
    error = std::move(why);
    peak.session.reset();
    return std::move(peak);
  };
  if (!s.Built()) return fail("the scene did not build");
  DataCore::DataBaseManager::Instance()->SetCurrentLevel(PEAK_LEVEL);
  if (!s.StartRun()) return fail("the run did not start");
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
  if (!loaded || s.Ui().resultRequestCount > 0) return fail("the guns never fired");
  if (hand.gunIndex != HandController::GUN_SLOTS - 1) return fail("fewer than five guns loaded");
  hand.mulAttackSpeed = PEAK_ATTACK_SPEED;
  std::vector<GamePlay::EnemyController*> enemies;
  s.Map().enemiesTrans->GetGameObject().GetComponentsInChildren(enemies, true);
  if (enemies.size() < PEAK_TARGET_X.size()) return fail("the level has too few enemies");
  std::sort(enemies.begin(), enemies.end(), [](const auto* a, const auto* b) {
    return a->GetTransform().Position().z < b->GetTransform().Position().z;
  });
  const float nearest = enemies.front()->GetTransform().Position().z;
  const Engine::Transform& middleGun = *hand.guns->guns[2].Get();
  const bool stopped = s.StepUntil(30.0, [&] {
    if (nearest - middleGun.Position().z > PEAK_STOP_DISTANCE) return false;
    hand.speed_player = 0.0f;
    return true;
  });
  if (!stopped || !hand.game_run) return fail("the hand did not stop short of the enemies");
  // The nearest enemies stand in one line across the streams; the rest of the block (rows 3
  // apart, the boards and the helicopter behind) is out of a bullet's reach.
  const float lineZ = middleGun.Position().z + PEAK_HIT_DISTANCE;
  for (std::size_t i = 0; i < PEAK_TARGET_X.size(); ++i) {
    Engine::Transform& t = enemies[i]->GetTransform();
    t.SetPosition({middleGun.Position().x + PEAK_TARGET_X[i], t.Position().y, lineZ});
    enemies[i]->myHeal *= PEAK_HEALTH_SCALE;
    enemies[i]->_heal = enemies[i]->myHeal;
    peak.targets.push_back(enemies[i]);
  }
  // Two seconds for the first bullets to expire and the count to settle.
  for (int i = 0; i < 120; ++i)
    peak.Frame();
  if (!hand.game_run || s.InFlight() < PEAK_MIN_IN_FLIGHT)
    return fail("the peak did not build up (" + std::to_string(s.InFlight()) +
                " bullets in flight)");
  peak.kills = 0;
  return peak;
}

}  // namespace

// One frame of the real scene at peak load. Goal: at most 0.5 ms of CPU.
static void BM_PeakFrame(benchmark::State& state) {
  std::string error;
  Peak peak = PeakScene(error);
  if (!peak.session) {
    state.SkipWithError(error.c_str());
    return;
  }
  Session& s = *peak.session;
  std::int64_t inFlight = 0;
  int fewest = std::numeric_limits<int>::max();
  std::int64_t frames = 0;
  for (auto _ : state) {
    peak.Frame();
    state.PauseTiming();
    const int n = s.InFlight();
    peak.Watch();
    state.ResumeTiming();
    inFlight += n;
    fewest = std::min(fewest, n);
    ++frames;
  }
  state.counters["in_flight"] = static_cast<double>(inFlight) / static_cast<double>(frames);
  state.counters["in_flight_min"] = fewest;
  state.counters["streams_hitting"] = peak.StreamsHitting();
  state.counters["kills_per_s"] =
      static_cast<double>(peak.kills) * 60.0 / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(s.World().ObjectCount());
  state.counters["colliders"] = static_cast<double>(s.World().Triggers().ColliderCount());
}
BENCHMARK(BM_PeakFrame)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame in the same steady firing, over 12,000 frames (200 s of play): every
// call of malloc and its kin, whoever makes it, and the share through operator new. Goal: 0.
static void BM_SteadyFiringAllocations(benchmark::State& state) {
  std::string error;
  Peak peak = PeakScene(error);
  if (!peak.session) {
    state.SkipWithError(error.c_str());
    return;
  }
  Session& s = *peak.session;
  const std::uint64_t before = Bench::Allocations();
  const std::uint64_t newBefore = Bench::NewAllocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    peak.Frame();
    ++frames;
  }
  // Both read before the counters below, whose own keys allocate.
  const std::uint64_t allocs = Bench::Allocations() - before;
  const std::uint64_t news = Bench::NewAllocations() - newBefore;
  const auto perFrame = [frames](std::uint64_t n) {
    return static_cast<double>(n) / static_cast<double>(frames);
  };
  state.counters["allocs_per_frame"] = perFrame(allocs);
  state.counters["allocs"] = static_cast<double>(allocs);
  state.counters["new_per_frame"] = perFrame(news);
  state.counters["news"] = static_cast<double>(news);
  state.counters["kills"] = static_cast<double>(peak.kills);
  state.counters["in_flight"] = s.InFlight();
}
BENCHMARK(BM_SteadyFiringAllocations)->Iterations(STEADY_FRAMES)->Unit(benchmark::kMicrosecond);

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

/// Resident memory of this process now, in MiB.
double ResidentMiB() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

/// Heap in use now (allocated and not freed), in MiB.
double HeapMiB() {
  return static_cast<double>(mallinfo2().uordblks) / 1048576.0;
}

// What a long session keeps: the autopilot plays 200 levels in one session; the objects of the
// World, those under the single-bullet pool and the resident memory are read when the saved level
// first passes 10 and at the end. Goal: the two within 1 MiB, the pool bounded.
static void BM_AutopilotObjectGrowth(benchmark::State& state) {
  constexpr int LEVELS = 200;
  constexpr int EARLY = 10;
  for (auto _ : state) {
    Session s;
    if (!s.Built()) {
      state.SkipWithError("the scene did not build");
      return;
    }
    std::ostringstream lines;
    bool failed = false;
    App::Autopilot::Config config;
    config.levels = LEVELS;
    config.out = &lines;
    config.failed = &failed;
    s.World()
        .CreateGameObject("Autopilot")
        .AddComponent<App::Autopilot>()
        .Configure(config, s.Hand(), s.Map(), s.Ui());
    auto poolObjects = [] {
      const GamePlay::ObjectPoolingController* pools =
          GamePlay::ObjectPoolingController::instance.Get().Get();
      return pools && pools->bullets ? static_cast<double>(pools->bullets->ChildCount()) : 0.0;
    };
    bool sampled = false;
    while (!s.World().QuitRequested()) {
      s.World().Step();
      if (!sampled && DataCore::DataBaseManager::Instance()->GetCurrentLevel() > EARLY) {
        sampled = true;
        state.counters["objects_at_10"] = static_cast<double>(s.World().ObjectCount());
        state.counters["pool_at_10"] = poolObjects();
        state.counters["rss_MiB_at_10"] = ResidentMiB();
        state.counters["heap_MiB_at_10"] = HeapMiB();
      }
    }
    if (failed) {
      state.SkipWithError("the autopilot got stuck");
      return;
    }
    state.counters["objects_at_200"] = static_cast<double>(s.World().ObjectCount());
    state.counters["pool_at_200"] = poolObjects();
    state.counters["rss_MiB_at_200"] = ResidentMiB();
    state.counters["heap_MiB_at_200"] = HeapMiB();
    state.counters["level_at_end"] = DataCore::DataBaseManager::Instance()->GetCurrentLevel();
  }
}
BENCHMARK(BM_AutopilotObjectGrowth)->Iterations(1)->Unit(benchmark::kSecond);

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
