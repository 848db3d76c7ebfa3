#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/World.h"

namespace TestSupport {

/// A headless World on a fixed 1/60 s clock with an in-memory preferences store, and helpers to
/// run it and drive the pointer.
class HeadlessWorld {
 public:
  explicit HeadlessWorld(std::uint64_t seed = 1, std::string prefsPath = {});

  Engine::World& operator*() noexcept { return *world_; }
  Engine::World* operator->() noexcept { return world_.get(); }
  Engine::World& Get() noexcept { return *world_; }

  void RunFor(double seconds) { world_->RunFor(seconds); }
  void RunFrames(int frames) { world_->RunFrames(frames); }
  /// Runs frames until `done` holds or `timeoutSeconds` pass; returns whether it held.
  template <typename F>
  bool RunUntil(F done, double timeoutSeconds = 30.0) {
    const double end = world_->GetTime().unscaledTime + timeoutSeconds;
    while (!done()) {
      if (world_->GetTime().unscaledTime >= end) return false;
      world_->Step();
    }
    return true;
  }

  /// Press, hold for `frames` frames and release at a screen point.
  void Tap(glm::vec2 screen, int frames = 1);
  /// Presses at `from`, moves to `to` over `frames` frames, releases.
  void Drag(glm::vec2 from, glm::vec2 to, int frames);

 private:
  std::unique_ptr<Engine::World> world_;
};

/// The source tree's root, for tests that read shipped content.
std::string SourceDir();
/// A fresh empty folder under the build tree for this test.
std::string ScratchDir(const std::string& name);

}  // namespace TestSupport
