#pragma once

#include <functional>

namespace Engine {
class World;
}

namespace App {

struct Options;

/// Plays in a window: SDL2 window, OpenGL renderer, audio device, the real clock, 60 frames per
/// second paced by sleeping. `buildScene` fills the World before the first frame. Returns the
/// exit status once the window is closed or the game asks to quit (progress is saved by then).
int RunWindowed(const Options& options, const std::function<void(Engine::World&)>& buildScene);

/// Screenshots on a fixed 1/60 s clock, in a window (hidden with --hidden) or under Xvfb:
/// without --autoplay, renders `options.frames` frames, writes the last one to
/// `options.screenshot` as PNG and exits; with --autoplay, `options.screenshot` is a folder and
/// every RequestScreenshot(moment) writes `<folder>/<moment>.png` after the next frame, until the
/// game asks to quit (or `options.frames` frames have run). Prints the frame times at the end.
int RunScreenshot(const Options& options, const std::function<void(Engine::World&)>& buildScene);

/// The window back end a program brings to Run: the talvrix program passes RunWindowed and
/// RunScreenshot; programs that only play headless (tests, benchmarks) pass none and link
/// neither SDL nor OpenGL.
struct WindowBackEnd {
  using SceneBuilder = std::function<void(Engine::World&)>;
  int (*play)(const Options&, const SceneBuilder&) = nullptr;
  int (*screenshot)(const Options&, const SceneBuilder&) = nullptr;
};

/// Runs the program as the options say, windowed runs through `window`; returns the exit status.
int Run(const Options& options, const WindowBackEnd& window);

}  // namespace App
