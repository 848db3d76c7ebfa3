#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/Input.h"

namespace Engine {

class World;

/// The browser back end (emscripten's html5.h): a WebGL 2 context on the page's canvas, the
/// pointer (the first finger, or the mouse), the canvas size from its CSS size and the device
/// pixel ratio, page visibility as focus and pause, vibration, links, reachability from
/// navigator.onLine, and sound through Web Audio once the player first touches the page. One per
/// page.
class WebPlatform {
 public:
  struct Config {
    /// CSS selector of the canvas.
    std::string canvas = "#canvas";
    /// Largest drawing buffer, in pixels (width times height): a phone of device pixel ratio 3
    /// draws at a lower resolution than its screen's rather than at a few frames a second. 0: no
    /// limit.
    int maxPixels = 0;
  };

  WebPlatform();
  ~WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  /// Makes a WebGL 2 context on the canvas current; false with `error` otherwise.
  bool Open(const Config& config, std::string& error);
  /// Routes the page's events to `world` and installs the platform hooks.
  void Attach(World& world);
  /// Removes the hooks and stops the sound; call before the World goes.
  void Detach();

  /// Follows the canvas's CSS size and the device pixel ratio: sets the drawing buffer's size
  /// and the World's screen size. True when the size changed.
  bool UpdateSize();
  /// The drawing buffer's size in pixels.
  [[nodiscard]] glm::ivec2 DrawableSize() const noexcept { return drawable_; }
  /// Drawing-buffer pixels per CSS pixel.
  [[nodiscard]] float PixelScale() const noexcept { return scale_; }
  [[nodiscard]] float DevicePixelRatio() const noexcept { return devicePixelRatio_; }

  /// The context was lost and not restored yet: nothing may be drawn.
  [[nodiscard]] bool ContextLost() const noexcept { return contextLost_; }
  /// True once after the context came back: every GL object must be made anew.
  bool TakeContextRestored();
  /// Whether the page is hidden (another tab, the phone's home screen).
  [[nodiscard]] bool Hidden() const noexcept { return hidden_; }

  /// Called by the page's Web Audio node: renders `frames` interleaved stereo frames.
  void MixAudio(float* out, int frames, int sampleRate);
  /// The page's audio started (after the first touch) at `sampleRate`.
  void AudioStarted(int sampleRate);
  /// Called by the page when it goes away (pagehide) or is hidden or shown again.
  void PageHidden(bool hidden);

  [[nodiscard]] const std::string& CanvasSelector() const noexcept { return config_.canvas; }

  /// The one platform of the page, or null.
  static WebPlatform* Current() noexcept;

  // Event handlers (html5.h callbacks call them).
  void Pointer(PointerPhase kind, glm::vec2 cssPoint);
  void Touches(PointerPhase kind, const void* event);
  void LoseContext();
  void RestoreContext();

 private:
  Config config_;
  World* world_ = nullptr;
  std::intptr_t context_ = 0;
  glm::ivec2 drawable_{0, 0};
  glm::vec2 css_{0.0f, 0.0f};
  float scale_ = 1.0f;
  float devicePixelRatio_ = 1.0f;
  bool mouseDown_ = false;
  long touchId_ = -1;
  bool contextLost_ = false;
  bool contextRestored_ = false;
  bool hidden_ = false;
  bool audio_ = false;
};

}  // namespace Engine
