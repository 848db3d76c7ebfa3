#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/Input.h"

namespace Engine {

class World;
struct SdlLibrary;

/// The desktop back end on SDL2: one window with an OpenGL 3.3 core context (loaded through
/// libepoxy), the event pump that feeds a World (pointer, focus, resize, close), the audio
/// device that calls AudioSystem::Mix on its own thread, haptics, links, and frame pacing.
/// One per process.
class SdlPlatform {
 public:
  struct Config {
    std::string title = "Talvrix";
    int width = 540;  ///< window size in screen points (portrait by default)
    int height = 960;
    bool hidden = false;  ///< no window on screen (screenshots); drawing still works
    bool audio = true;    ///< open an audio device
  };

  SdlPlatform();
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  /// Loads libSDL2 (the program does not link it), starts SDL, opens the window and makes its
  /// context current; false with `error` otherwise (also when the library is missing).
  bool Open(const Config& config, std::string& error);
  /// Installs the platform hooks (vibration, links, the desktop platform) and opens the audio
  /// device, which then drives the World's audio clock. A missing device leaves the World on its
  /// frame clock with a log line.
  void Attach(World& world);
  /// Closes the audio device and removes the hooks; call before the World goes.
  void Detach();

  /// Handles the events that arrived: pointer, focus and resize go to the attached World. False
  /// once the window was asked to close (the World has then heard Quit).
  bool PumpEvents();
  /// The drawable size in pixels (may differ from the window size on high-density screens).
  [[nodiscard]] glm::ivec2 DrawableSize() const;
  void SwapWindow();
  /// Sleeps until the next frame is due at `framesPerSecond` (no spinning). Returns the seconds
  /// slept.
  double WaitForNextFrame(int framesPerSecond);

  [[nodiscard]] bool AudioOpen() const noexcept { return audioDevice_ != 0; }

 private:
  void OpenAudio();
  void HandlePointer(PointerPhase kind, glm::vec2 windowPoint);

  const SdlLibrary* sdl_ = nullptr;  ///< set once Open has loaded the library
  void* window_ = nullptr;
  void* context_ = nullptr;
  void* haptic_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  int audioRate_ = 0;
  int audioChannels_ = 0;
  World* world_ = nullptr;
  bool sdlStarted_ = false;
  bool quit_ = false;
  bool pointerDown_ = false;
  std::int64_t fingerId_ = -1;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace Engine
