#pragma once

#include <glm/vec2.hpp>

namespace Engine {

/// What a back end reports of its primary pointer.
enum class PointerPhase { Down, Move, Up };

/// The primary pointer of one World. Back ends (the window, tests, the autopilot) report presses,
/// moves and releases at any time; the frame samples them once, at its start.
class InputState {
 public:
  void Press(glm::vec2 screenPixels);
  void Move(glm::vec2 screenPixels);
  void Release(glm::vec2 screenPixels);
  /// Press, Move or Release, by phase.
  void Report(PointerPhase phase, glm::vec2 screenPixels);

  /// Samples what was reported since the last frame. Called by the World.
  void BeginFrame();

  /// Pressed during the frame before this one (true for exactly one frame per press).
  [[nodiscard]] bool PressedThisFrame() const noexcept { return down_; }
  [[nodiscard]] bool ReleasedThisFrame() const noexcept { return up_; }
  [[nodiscard]] bool Held() const noexcept { return held_; }
  /// Screen pixels, origin at the bottom left, as the window reports them.
  [[nodiscard]] glm::vec2 Position() const noexcept { return position_; }

  /// Screen size in pixels (the window's drawable size; 1080 x 1920 headless).
  [[nodiscard]] glm::vec2 ScreenSize() const noexcept { return screen_; }
  void SetScreenSize(glm::vec2 size) noexcept { screen_ = size; }

 private:
  bool pendingHeld_ = false;
  bool pressLatched_ = false;
  bool releaseLatched_ = false;
  bool deferredRelease_ = false;
  glm::vec2 pendingPosition_{0.0f};

  bool held_ = false;
  bool down_ = false;
  bool up_ = false;
  glm::vec2 position_{0.0f};
  glm::vec2 screen_{1080.0f, 1920.0f};
};

/// The current World's primary pointer, as game code reads it.
class Input {
 public:
  /// The pointer went down in this frame (mouse button 0 / the first finger).
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static glm::vec2 mousePosition();
  static glm::vec2 screenSize();
};

}  // namespace Engine
