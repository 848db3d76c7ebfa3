/*
 * Runs a World in an SDL window drawn by the OpenGL renderer, on the real clock for play or on a
 * fixed one for screenshots. Both entry points share one loop, which opens the window, starts the
 * renderer, builds the scene and then steps, presents and swaps frame by frame. Screenshot
 * requests made during a step collect in the shared moments state and are written once that frame
 * has been presented. At the end the World quits while the renderer and platform are still
 * attached, and only then are they detached.
 */
#include "app/Windowed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "app/Options.h"
#include "app/ScreenshotMoments.h"
#include "app/ServicesOptions.h"
#include "engine/art/PngWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/SdlPlatform.h"

namespace App {
namespace {

enum class Mode { Play, Single, Moments };

// Binding calls the accessor, which constructs its local static on first use, so the order in
// which files initialise does not matter.
MomentShots& g_moments = ScreenshotMoments();

// Two seconds of game time at 1/60 s a frame.
constexpr int DEFAULT_SCREENSHOT_FRAMES = 120;
// A run of moments with no autopilot to end it stops after ten minutes of game time.
constexpr int MOMENT_RUN_FRAME_LIMIT = 60 * 60 * 10;

// TALVRIX_WINDOW_SIZE=WxH opens the window at another size (1080x1920 for full-size screenshots).
void WindowSize(Engine::SdlPlatform::Config& config) {
  const char* s = std::getenv("TALVRIX_WINDOW_SIZE");
  if (!s || !*s) return;
  int w = 0;
  int h = 0;
  // Both numbers must be read: "1080" alone fills one and ends in the warning, with the config's
  // own size kept.
  if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 160 && h >= 160 && w <= 8192 && h <= 8192) {
    config.width = w;
    config.height = h;
  } else {
    Engine::Log::Warning("TALVRIX_WINDOW_SIZE='{}' is not WxH (160 to 8192); using {}x{}", s,
                         config.width, config.height);
  }
}

int MsaaSamples() {
  // atoi turns text that is not a number into 0, and a value such as 99 is clamped to 16.
  if (const char* s = std::getenv("TALVRIX_MSAA"); s && *s) return std::clamp(std::atoi(s), 0, 16);
  return 4;
}

bool WriteFrame(Engine::GlRenderer& renderer, const std::string& path) {
  std::vector<unsigned char> pixels;
  glm::ivec2 size{0};
  if (!renderer.ReadPixels(pixels, size)) {
    std::cerr << "talvrix: no frame to write to " << path << "\n";
    return false;
  }
  if (!Engine::PngWriter::Write(path, size.x, size.y, pixels)) {
    std::cerr << "talvrix: cannot write the screenshot " << path << "\n";
    return false;
  }
  Engine::Log::Info("screenshot {} ({}x{})", path, size.x, size.y);
  return true;
}

// The first frame is kept out of the total and the worst, so a slow start does not distort them.
// Times of 40, 10 and 20 ms give first 40, mean 30 / 2 = 15 and worst 20 at frame 3.
struct FrameTimes {
  double first = 0.0;
  double worst = 0.0;
  double total = 0.0;
  std::int64_t worstFrame = 0;
  std::int64_t count = 0;

  void Add(double ms) {
    ++count;
    if (count == 1) {
      first = ms;
      return;
    }
    total += ms;
    if (ms > worst) {
      worst = ms;
      worstFrame = count;
    }
  }
  void Print() const {
    const double mean = count > 1 ? total / static_cast<double>(count - 1) : first;
    // One line the smoke test reads.
    std::cout << "frame-times frames=" << count << " first_ms=" << first << " mean_ms=" << mean
              << " worst_ms=" << worst << " worst_frame=" << worstFrame << std::endl;
  }
};

int RunLoop(const Options& o, const std::function<void(Engine::World&)>& buildScene, Mode mode) {
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  if (ec) {
    std::cerr << "talvrix: cannot create the data folder " << o.dataDir << ": " << ec.message()
              << "\n";
    return 1;
  }
  if (mode == Mode::Moments) {
    std::filesystem::create_directories(o.screenshot, ec);
    if (ec) {
      std::cerr << "talvrix: cannot create the screenshot folder " << o.screenshot << ": "
                << ec.message() << "\n";
      return 1;
    }
  }

  // Locals are destroyed in reverse order, so the World goes first, then the renderer, and the
  // platform that opened the window goes last.
  Engine::SdlPlatform platform;
  Engine::SdlPlatform::Config config;
  config.hidden = o.hidden;
  // A moments run plays its sound too, so that a recording of it can be checked.
  config.audio = mode == Mode::Play || mode == Mode::Moments;
  WindowSize(config);
  std::string error;
  if (!platform.Open(config, error)) {
    std::cerr << "talvrix: " << error << "\n";
    return 1;
  }
  Engine::GlRenderer renderer;
  if (!renderer.Initialize(o.assetsDir, MsaaSamples(), error)) {
    std::cerr << "talvrix: the renderer could not start: " << error << "\n";
    return 1;
  }
  renderer.SetDrawableSize(platform.DrawableSize());

  Engine::WorldOptions wo = WorldOptionsFor(o);
  if (mode == Mode::Play) {
    wo.clock = std::make_unique<Engine::RealClock>();
  } else {
    wo.clock = std::make_unique<Engine::FixedClock>(1.0 / 60.0);
  }
  Engine::World world(std::move(wo));
  world.Input().SetScreenSize(glm::vec2(platform.DrawableSize()));
  platform.Attach(world);
  if (buildScene) buildScene(world);
  world.SetRenderBackend(&renderer);
  renderer.Warmup(world);

  // Comes after buildScene, so moments asked for while the scene is built are not kept.
  g_moments = {};
  if (mode == Mode::Moments) {
    g_moments.active = true;
    g_moments.folder = o.screenshot;
  }
  // In Play a limit of zero or less means the loop has no frame limit.
  int frameLimit = o.frames;
  if (mode == Mode::Single && frameLimit <= 0) frameLimit = DEFAULT_SCREENSHOT_FRAMES;
  if (mode == Mode::Moments && frameLimit <= 0) frameLimit = MOMENT_RUN_FRAME_LIMIT;

  FrameTimes times;
  int status = 0;
  std::int64_t frame = 0;
  using Clock = std::chrono::steady_clock;
  while (platform.PumpEvents()) {
    renderer.SetDrawableSize(platform.DrawableSize());
    const auto start = Clock::now();
    world.Step();
    renderer.Present();
    platform.SwapWindow();
    // The time covers the step, the present and the swap, but neither the writing of pictures nor
    // the wait that paces play.
    times.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ++frame;

    // Done before the quit test, so moments requested in the very frame that asks to quit are
    // still written. A failed write sets the exit status and the run goes on.
    if (mode == Mode::Moments && !g_moments.pending.empty()) {
      for (const std::string& moment : g_moments.pending) {
        if (!WriteFrame(renderer, (g_moments.folder / (moment + ".png")).string())) status = 1;
        ++g_moments.written;
      }
      g_moments.pending.clear();
    }
    if (world.QuitRequested()) break;
    if (frameLimit > 0 && frame >= frameLimit) {
      if (mode == Mode::Single && !WriteFrame(renderer, o.screenshot)) status = 1;
      // Reaching a limit given in the options is a normal end; only the built-in limit is worth a
      // warning.
      if (mode == Mode::Moments && o.frames <= 0) {
        Engine::Log::Warning("the run did not end within {} frames; stopping", frameLimit);
      }
      break;
    }
    // The other modes do not wait here, since their clock is fixed and does not follow real time.
    if (mode == Mode::Play) {
      const int fps =
          world.GetPlatform().targetFrameRate > 0 ? world.GetPlatform().targetFrameRate : 60;
      platform.WaitForNextFrame(fps);
    }
  }
  world.Quit();
  if (mode == Mode::Moments) {
    Engine::Log::Info("{} screenshots in {}", g_moments.written, g_moments.folder.string());
    g_moments = {};
  }
  if (mode != Mode::Play) times.Print();
  world.SetRenderBackend(nullptr);
  platform.Detach();
  return status;
}

}  // namespace

int RunWindowed(const Options& options, const std::function<void(Engine::World&)>& buildScene) {
  return RunLoop(options, buildScene, Mode::Play);
}

int RunScreenshot(const Options& options, const std::function<void(Engine::World&)>& buildScene) {
  return RunLoop(options, buildScene, options.autoplay ? Mode::Moments : Mode::Single);
}

}  // namespace App
