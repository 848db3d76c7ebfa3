#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/scene/GameScene.h"

namespace Engine {
class World;
}

namespace App {

/// What the page and its test read of the game after each frame: the screen shown, the hand's
/// place, the saved level and money, and the named moments ("home", "shooting", "win", "lose")
/// as they begin, which the page hears in the same frame (while the canvas still holds it).
/// Also keeps the frame times while the guns fire, the game's side apart from the drawing.
class WebProbe {
 public:
  explicit WebProbe(const GameScene& scene) : scene_(scene) {}

  /// After a frame: `stepMs` the whole World step, `drawMs` the renderer's part of it plus the
  /// copy to the canvas, `intervalMs` the time since the previous frame began.
  void AfterFrame(Engine::World& world, double stepMs, double drawMs, double intervalMs);
  /// The state as one JSON object; `pixelScale` is drawing-buffer pixels per CSS pixel, for the
  /// place of the start button in the page's coordinates.
  [[nodiscard]] std::string Status(Engine::World& world, float pixelScale) const;

 private:
  [[nodiscard]] const char* Screen() const;
  [[nodiscard]] bool Shooting() const;
  void Moment(const char* name, bool now, bool& was);

  GameScene scene_;
  bool home_ = false;
  bool win_ = false;
  bool lose_ = false;
  bool shooting_ = false;
  double shootingSince_ = -1.0;
  double resultSince_ = -1.0;
  double now_ = 0.0;
  std::int64_t frames_ = 0;
  // Frame times while the guns fire, by the number of guns firing (1 to 5).
  struct Firing {
    std::int64_t frames = 0;
    double cpuMs = 0.0;
    double drawMs = 0.0;
    double intervalMs = 0.0;
    double worstMs = 0.0;
  };
  std::array<Firing, 6> firing_{};
  double lastStepMs_ = 0.0;
  double lastDrawMs_ = 0.0;
};

}  // namespace App
