#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <system_error>

#include "app/CheckContent.h"
#include "app/DemoScene.h"
#include "app/LevelRun.h"
#include "app/Options.h"
#include "app/ServicesOptions.h"
#include "app/Windowed.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gl/CodeSprites.h"
#include "engine/platform/Platform.h"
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

int DumpPrefs(const Options& o) {
  std::error_code ec;
  if (!std::filesystem::exists(PrefsPath(o), ec)) {
    std::cerr << "talvrix: no saved progress in " << o.dataDir << "\n";
    return 1;
  }
  const Engine::PrefsStore store(PrefsPath(o));
  for (const auto& e : store.Dump()) {
    std::cout << e.key << '\t' << KindName(e.kind) << '\t' << e.value << '\n';
  }
  return 0;
}

}  // namespace

int Run(const Options& o) {
  if (o.dumpPrefs) return DumpPrefs(o);
  if (o.checkContent) return CheckContent(o.assetsDir, std::cout, std::cerr);
  if (!EnsureDataDir(o)) return 1;
  if (!o.demoScene) {
    // Bad authored content stops the program before a window opens, with every fault named.
    std::ostringstream quiet;
    if (CheckContent(o.assetsDir, quiet, std::cerr) != 0) return 1;
  }
  if (o.playLevel > 0) return RunLevel(o, o.playLevel, std::cout);

  int sceneStatus = 0;
  std::function<void(Engine::World&)> build = [&o, &sceneStatus](Engine::World& world) {
    ApplyServiceOptions(o, world);
    GameScene scene;
    std::string error;
    if (!GameScene::Build(world, scene, error, o.fps)) {
      std::cerr << "talvrix: " << error << "\n";
      sceneStatus = 1;
      world.RequestQuit();
    }
  };
  if (o.demoScene) build = BuildDemoScene;

  if (!o.headless) {
    const int status = o.screenshot.empty() ? RunWindowed(o, build) : RunScreenshot(o, build);
    return status != 0 ? status : sceneStatus;
  }

  Engine::WorldOptions wo;
  wo.prefsPath = PrefsPath(o);
  wo.seed = o.seed;
  wo.assetsDir = o.assetsDir;
  Engine::World world(std::move(wo));
  Engine::CodeSprites::Register(world.Resources());
  build(world);
  if (sceneStatus != 0) return sceneStatus;
  const int frames = o.frames > 0 ? o.frames : 600;
  world.RunFrames(frames);
  Engine::Log::Info("ran {} frames headless ({:.2f} s of game time)", world.GetTime().frameCount,
                    world.GetTime().time);
  world.Quit();
  return 0;
}

}  // namespace App
