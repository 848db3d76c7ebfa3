#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "app/BalanceReport.h"
#include "app/CheckContent.h"
#include "app/DemoScene.h"
#include "app/FrameTimes.h"
#include "app/GameSetup.h"
#include "app/LevelRun.h"
#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "app/Windowed.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PrefsStore.h"
#include "game/scene/GameScene.h"

namespace App {
namespace {

const char* KindName(Engine::PrefsStore::Kind kind) {
  switch (kind) {
    case Engine::PrefsStore::Kind::Int:
      return "int";
    case Engine::PrefsStore::Kind::Float:
      return "float";
    case Engine::PrefsStore::Kind::String:
      return "string";
  }
  return "?";
}

std::string PrefsPath(const Options& o) {
  return (std::filesystem::path(o.dataDir) / "prefs.db").string();
}

bool EnsureDataDir(const Options& o) {
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "talvrix: cannot create the data folder " << o.dataDir << ": " << ec.message()
              << "\n";
    return false;
  }
  return true;
}

// A key or a text value as one field of a dump line: a tab, a line end or a backslash in it is
// written as \t, \n, \r or \\, so that no saved text can pass for a field or a line of its own.
std::string DumpField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Reads the save without changing anything: no file is created, renamed or written, so a dump
// never disturbs a game that is playing on the folder, nor a damaged file waiting to be looked at.
int DumpPrefs(const Options& o) {
  const std::string path = PrefsPath(o);
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (ec) {
    std::cerr << "talvrix: cannot read the saved progress " << path << ": " << ec.message() << "\n";
    return 1;
  }
  if (!exists) {
    std::cerr << "talvrix: no saved progress in " << o.dataDir << "\n";
    return 1;
  }
  Engine::PrefsStore::OpenOptions read;
  read.readOnly = true;
  const Engine::PrefsStore store(path, read);
  if (!store.OpenProblem().empty()) {
    std::cerr << "talvrix: cannot read the saved progress " << path << ": " << store.OpenProblem()
              << (store.FileDamaged()
                      ? " (the file is damaged; the game sets it aside and starts a fresh one "
                        "when it next starts)"
                      : "")
              << "\n";
    return 1;
  }
  for (const auto& e : store.Dump()) {
    std::cout << DumpField(e.key) << '\t' << KindName(e.kind) << '\t' << DumpField(e.value) << '\n';
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "talvrix: could not write the dump\n";
    return 1;
  }
  return 0;
}

/// Times frames for --frame-times: the wall clock, and the thread's processor time, which leaves
/// out the waits for the disk.
class FrameClock {
 public:
  explicit FrameClock(bool on)
      : on_(on), wall_("wall", on ? 65536 : 0), cpu_("cpu", on ? 65536 : 0) {}

  template <typename F>
  void Time(F&& frame) {
    if (!on_) {
      frame();
      return;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    frame();
    cpu_.Add(ThreadSeconds() - cpuStart);
    wall_.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  }

  void Print() const {
    if (on_) std::cerr << wall_.Summary() << cpu_.Summary();
  }

 private:
  static double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }

  bool on_;
  FrameTimes wall_;
  FrameTimes cpu_;
};

}  // namespace

int Run(const Options& options, const WindowBackEnd& window) {
  if (options.dumpPrefs) return DumpPrefs(options);
  if (options.checkContent) return CheckContent(options.assetsDir, std::cout, std::cerr);
  Engine::Log::Info("seed {}{}", options.seed,
                    options.seedDrawn ? " (drawn; --seed replays this run)" : "");
  if (!EnsureDataDir(options)) return 1;
  Options o = options;
  if (!o.demoScene) {
    // Bad authored content stops the program before a window opens, with every fault named; the
    // one World made below starts from what the check read.
    std::ostringstream quiet;
    if (CheckContent(o.assetsDir, quiet, std::cerr, &o.checkedContent) != 0) return 1;
  }
  // The report plays many Worlds, each reading its own.
  if (o.reportBalance) return BalanceReport::Run(options, std::cout, std::cerr);
  // One game per data folder, held until the program ends: a second one would play the same save
  // under the first one's feet.
  const Engine::DataFolderLock folderLock(o.dataDir);
  if (folderLock.GetState() == Engine::DataFolderLock::State::InUse) {
    std::cerr << "talvrix: the data folder " << o.dataDir << " is in use by another running game";
    if (folderLock.Holder() > 0) std::cerr << " (process " << folderLock.Holder() << ")";
    std::cerr << "; close that one first, or choose another folder with --data-dir\n";
    return 1;
  }
  if (folderLock.GetState() == Engine::DataFolderLock::State::Unchecked) {
    Engine::Log::Warning("data folder {}: {}; a second game on this folder would not be noticed",
                         o.dataDir, folderLock.Problem());
  }
  if (o.playLevel > 0) return RunLevel(o, o.playLevel, std::cout);

  int sceneStatus = 0;
  bool autopilotFailed = false;
  std::function<void(Engine::World&)> build = [&o, &sceneStatus,
                                               &autopilotFailed](Engine::World& world) {
    GameScene scene;
    std::string error;
    if (!BuildGame(o, world, scene, &autopilotFailed, error)) {
      std::cerr << "talvrix: " << error << "\n";
      sceneStatus = 1;
      world.RequestQuit();
    }
  };
  if (o.demoScene) build = BuildDemoScene;

  if (!o.headless) {
    const auto runner = o.screenshot.empty() ? window.play : window.screenshot;
    if (runner == nullptr) {
      std::cerr << "talvrix: this program has no window; run it with --headless\n";
      return 1;
    }
    const int status = runner(o, build);
    if (status != 0) return status;
    return sceneStatus != 0 ? sceneStatus : (autopilotFailed ? 1 : 0);
  }

  Engine::World world(WorldOptionsFor(o));
  build(world);
  if (sceneStatus != 0) return sceneStatus;
  if (o.autoplay && !o.demoScene) {
    // The autopilot asks to quit when its levels are played; its own time limits stop a stuck
    // walk, and --frames caps it further.
    std::int64_t frame = 0;
    FrameClock clock(o.frameTimes);
    while (!world.QuitRequested() && (o.frames <= 0 || frame < o.frames)) {
      clock.Time([&world] { world.Step(); });
      ++frame;
    }
    clock.Print();
    if (!world.QuitRequested()) {
      Engine::Log::Warning("autopilot: stopped by --frames {} before its levels were played",
                           o.frames);
    }
    world.Quit();
    return autopilotFailed ? 1 : 0;
  }
  const int frames = o.frames > 0 ? o.frames : 600;
  if (o.frameTimes) {
    FrameClock clock(true);
    for (int i = 0; i < frames && !world.QuitRequested(); ++i)
      clock.Time([&world] { world.Step(); });
    clock.Print();
  } else {
    world.RunFrames(frames);
  }
  Engine::Log::Info("ran {} frames headless ({:.2f} s of game time)", world.GetTime().frameCount,
                    world.GetTime().time);
  world.Quit();
  return 0;
}

int Run(const Options& o) {
  return Run(o, WindowBackEnd{});
}

}  // namespace App
