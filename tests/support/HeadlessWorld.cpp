/*
 * Builds an Engine::World on the source tree's assets and plays touches into it frame by frame; it
 * also finds the source folder and makes scratch folders. Tap and Drag step the world once after
 * the release, so a frame runs with the pointer up.
 */
#include "tests/support/HeadlessWorld.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/platform/Input.h"

namespace TestSupport {

HeadlessWorld::HeadlessWorld(std::uint64_t seed, std::string prefsPath) {
  Engine::WorldOptions options;
  options.seed = seed;
  options.prefsPath = std::move(prefsPath);
  options.assetsDir = SourceDir() + "/assets";
  world_ = std::make_unique<Engine::World>(std::move(options));
}

void HeadlessWorld::Tap(glm::vec2 screen, int frames) {
  world_->Input().Press(screen);
  world_->RunFrames(frames);
  world_->Input().Release(screen);
  world_->Step();
}

void HeadlessWorld::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  world_->Input().Press(from);
  world_->Step();
  for (int i = 1; i <= frames; ++i) {
    // With 4 frames t is 0.25, 0.5, 0.75 and 1, so the last move lands on the end point; with 0
    // frames no move is sent.
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    world_->Input().Move(from + (to - from) * t);
    world_->Step();
  }
  world_->Input().Release(to);
  world_->Step();
}

std::string SourceDir() {
  if (const char* dir = std::getenv("TALVRIX_SOURCE_DIR"); dir && *dir) return dir;
  return TALVRIX_TEST_SOURCE_DIR;
}

std::string ScratchDir(const std::string& name) {
  // One folder per process: ctest runs tests in parallel, and tests of one fixture share names.
  const std::filesystem::path dir = std::filesystem::path(TALVRIX_TEST_BINARY_DIR) /
                                    "test-scratch" / (name + "-" + std::to_string(getpid()));
  // Clears leftovers, also those of an earlier call with the same name in this process.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace TestSupport
