// The game in a browser: the page (web/site) mounts the saved progress at /data before this
// starts and passes its URL options as command-line arguments; the content is the preloaded
// package's /assets. The frame loop is the browser's animation frame on the real clock.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CheckContent.h"
#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "app/web/WebProbe.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/web/WebPlatform.h"
#include "game/data/DataBaseManager.h"
#include "game/scene/GameScene.h"

namespace {

using Clock = std::chrono::steady_clock;

// clang-format off
// NOLINTBEGIN: the page's side, in JavaScript.

// Why the page keeps progress in memory only (no IndexedDB), or empty.
EM_JS(char*, WebStorageProblem, (), {
  const problem = (Module.talvrixStorage && Module.talvrixStorage.problem) || "";
  const size = lengthBytesUTF8(problem) + 1;
  const text = _malloc(size);
  stringToUTF8(problem, text, size);
  return text;
});

// A whole-number setting of the page's URL (?msaa=0), or `fallback` when it has none.
EM_JS(int, WebSetting, (const char* name, int fallback), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  const number = value === null ? NaN : parseInt(value, 10);
  return number >= 0 && number < 100000000 && String(number) === value ? number : fallback;
});

EM_JS(void, WebNotice, (const char* kind, const char* text), {
  if (Module.talvrixNotice) Module.talvrixNotice(UTF8ToString(kind), UTF8ToString(text));
});

EM_JS(void, WebStarted, (), {
  if (Module.talvrixStarted) Module.talvrixStarted();
});

EM_JS(void, WebEnded, (int status), {
  if (Module.talvrixEnded) Module.talvrixEnded(status);
});

// NOLINTEND
// clang-format on

/// Times the renderer's part of a frame.
class TimedRenderer final : public Engine::RenderBackend {
 public:
  void Render(Engine::World& world) override {
    const auto start = Clock::now();
    if (inner) inner->Render(world);
    ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  Engine::GlRenderer* inner = nullptr;
  double ms = 0.0;
};

struct Game {
  App::Options options;
  std::unique_ptr<Engine::WebPlatform> platform;
  std::unique_ptr<Engine::GlRenderer> renderer;
  std::unique_ptr<Engine::World> world;
  std::unique_ptr<App::WebProbe> probe;
  TimedRenderer timed;
  GameScene scene;
  bool autopilotFailed = false;
  bool ended = false;
  Clock::time_point lastFrame{};
  std::string statusText;
};

Game* g_game = nullptr;

// ?msaa=N: samples per pixel (0 to 8; 4 by default, as on desktop).
int MsaaSamples() {
  return std::clamp(WebSetting("msaa", 4), 0, 8);
}

bool StartRenderer(Game& game, std::string& error) {
  game.renderer = std::make_unique<Engine::GlRenderer>();
  if (!game.renderer->Initialize(game.options.assetsDir, MsaaSamples(), error)) return false;
  game.renderer->SetDrawableSize(game.platform->DrawableSize());
  game.timed.inner = game.renderer.get();
  game.world->SetRenderBackend(&game.timed);
  game.renderer->Warmup(*game.world);
  return true;
}

void End(Game& game, int status) {
  if (game.ended) return;
  game.ended = true;
  game.world->Quit();
  game.world->SetRenderBackend(nullptr);
  game.platform->Detach();
  Engine::Log::Info("the game ended (status {})", status);
  WebEnded(status);
}

EM_BOOL Frame(double /*time*/, void* user) {
  Game& game = *static_cast<Game*>(user);
  if (game.ended) return EM_FALSE;
  Engine::WebPlatform& platform = *game.platform;
  if (platform.ContextLost()) return EM_TRUE;
  if (platform.TakeContextRestored()) {
    std::string error;
    game.world->SetRenderBackend(nullptr);
    game.timed.inner = nullptr;
    // The old renderer's objects belonged to the lost context: deleting them only raises errors
    // in the new one, which must not be taken for the new renderer's own.
    game.renderer.reset();
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!StartRenderer(game, error)) {
      Engine::Log::Error("the renderer could not start again: {}", error);
      WebNotice("error", ("The game's drawing could not be restored: " + error).c_str());
      End(game, 1);
      return EM_FALSE;
    }
  }
  platform.UpdateSize();
  game.renderer->SetDrawableSize(platform.DrawableSize());
  const auto start = Clock::now();
  const double interval =
      game.lastFrame == Clock::time_point{}
          ? 0.0
          : std::chrono::duration<double, std::milli>(start - game.lastFrame).count();
  game.lastFrame = start;
  game.timed.ms = 0.0;
  game.world->Step();
  const auto presentStart = Clock::now();
  game.renderer->Present();
  const auto end = Clock::now();
  const double stepMs = std::chrono::duration<double, std::milli>(end - start).count();
  const double drawMs =
      game.timed.ms + std::chrono::duration<double, std::milli>(end - presentStart).count();
  game.probe->AfterFrame(*game.world, stepMs, drawMs, interval);
  if (game.world->QuitRequested()) {
    End(game, game.autopilotFailed ? 1 : 0);
    return EM_FALSE;
  }
  return EM_TRUE;
}

// Progress that cannot be kept is said once, in the page as in the log.
void ReportStorage(Game& game) {
  const Engine::PrefsStore& prefs = game.world->Prefs();
  if (!prefs.SetAsidePath().empty()) {
    WebNotice("warning",
              "Your saved progress was damaged and could not be read. It was set aside and a "
              "new game started.");
  }
  char* problem = WebStorageProblem();
  const std::string storage(problem);
  free(problem);  // NOLINT: the page's malloc
  if (!storage.empty()) {
    Engine::Log::Warning("progress will not be kept when this page closes: {}", storage);
    WebNotice("warning", ("Progress will not be kept when this page closes: " + storage).c_str());
  } else if (prefs.State() != Engine::PrefsStore::SaveState::Saving) {
    WebNotice("warning", ("Progress is not being saved: " + prefs.SaveProblem()).c_str());
  }
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Start(Game& game) {
  App::Options& o = game.options;
  const auto begin = Clock::now();
  // Bad content stops the game before anything is drawn, with every fault named; the World
  // starts from what the check read.
  std::ostringstream quiet;
  if (App::CheckContent(o.assetsDir, quiet, std::cerr, &o.checkedContent) != 0) return 1;
  Engine::Log::Info("seed {}{}", o.seed, o.seedDrawn ? " (drawn; ?seed= replays this run)" : "");
  const double checkedMs = MsSince(begin);

  game.platform = std::make_unique<Engine::WebPlatform>();
  Engine::WebPlatform::Config config;
  // A phone of device pixel ratio 3 would draw 3 million pixels a frame; two thirds of that
  // look the same on a phone screen and keep older phones fluid.
  config.maxPixels = std::clamp(WebSetting("pixels", 2'000'000), 100'000, 16'000'000);
  std::string error;
  if (!game.platform->Open(config, error)) {
    WebNotice("webgl", error.c_str());
    std::cerr << "talvrix: " << error << "\n";
    return 1;
  }
  Engine::WorldOptions wo = App::WorldOptionsFor(o);
  wo.clock = std::make_unique<Engine::RealClock>();
  game.world = std::make_unique<Engine::World>(std::move(wo));
  Engine::World& world = *game.world;
  game.platform->Attach(world);
  ReportStorage(game);

  if (!App::BuildGame(o, world, game.scene, &game.autopilotFailed, error)) {
    std::cerr << "talvrix: " << error << "\n";
    WebNotice("error", error.c_str());
    return 1;
  }
  // ?level=N starts at level N (benchmarks and trying a level; it sets the saved level).
  if (const int level = WebSetting("level", 0); level > 0) {
    if (DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance()) {
      data->SetCurrentLevel(std::min(level, 100000));
      Engine::Log::Info("level {} by the page's address", data->GetCurrentLevel());
    }
  }
  const double builtMs = MsSince(begin);
  if (!StartRenderer(game, error)) {
    std::cerr << "talvrix: the renderer could not start: " << error << "\n";
    WebNotice("error", ("The game's drawing could not start: " + error).c_str());
    return 1;
  }
  game.probe = std::make_unique<App::WebProbe>(game.scene);
  Engine::Log::Info(
      "started in {:.0f} ms (content checked {:.0f}, scene built {:.0f}, renderer {:.0f})",
      MsSince(begin), checkedMs, builtMs - checkedMs, MsSince(begin) - builtMs);
  WebStarted();
  emscripten_request_animation_frame_loop(Frame, &game);
  return 0;
}

}  // namespace

extern "C" {

/// The game's state as JSON (the page's test and debug panel read it); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* talvrix_status() {
  if (!g_game || !g_game->world || !g_game->probe) return "{}";
  g_game->statusText = g_game->probe->Status(*g_game->world, g_game->platform->PixelScale());
  return g_game->statusText.c_str();
}

/// Makes every committed value durable now (the page calls it before writing to IndexedDB).
EMSCRIPTEN_KEEPALIVE void talvrix_checkpoint() {
  if (g_game && g_game->world && !g_game->ended) g_game->world->Prefs().Checkpoint();
}

}  // extern "C"

int main(int argc, char** argv) {
  static Game game;
  g_game = &game;
  // The page's options, then where the browser keeps things.
  std::vector<std::string> args(argv, argv + argc);
  args.insert(args.begin() + 1, {"--data-dir", "/data", "--assets", "/assets"});
  std::vector<char*> argvWeb;
  argvWeb.reserve(args.size());
  for (std::string& a : args)
    argvWeb.push_back(a.data());
  const int code =
      App::ParseCommandLine(static_cast<int>(argvWeb.size()), argvWeb.data(), game.options);
  if (code >= 0) {
    WebNotice("error", "The page's options were refused; see the console.");
    WebEnded(code);
    return code;
  }
  const int status = Start(game);
  if (status != 0) {
    WebEnded(status);
    return status;
  }
  // The animation-frame loop runs the game from here on; the runtime stays.
  return 0;
}
