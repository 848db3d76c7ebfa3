#pragma once

#include <cstdint>

namespace Engine {

/// Where a World's frame times come from. Headless runs and tests use a fixed step; the window
/// uses the real clock.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Real seconds since the previous frame (the first call: since the clock was made).
  virtual double NextFrameDelta() = 0;
};

/// Every frame lasts exactly `step` seconds of real time.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(double step = 1.0 / 60.0) : step_(step) {}
  double NextFrameDelta() override { return step_; }

 private:
  double step_;
};

/// Measures real time with the steady clock.
class RealClock final : public Clock {
 public:
  RealClock();
  double NextFrameDelta() override;

 private:
  std::int64_t last_ = 0;
};

/// The time values of the current World's current frame.
class Time {
 public:
  /// Seconds of scaled time of this frame (the fixed step while physics steps run).
  static float deltaTime();
  /// Seconds of real time of this frame.
  static float unscaledDeltaTime();
  /// Running average of the scaled frame time, seconds.
  static float smoothDeltaTime();
  static float timeScale();
  /// Scales game time; 0 freezes scaled waits, tweens, physics steps and smoothed motion.
  static void SetTimeScale(float scale);
  /// Frames begun since the World started (the first frame is 1).
  static std::int64_t frameCount();
  /// Seconds of scaled time since the World started.
  static double time();
  /// Seconds of real time since the World started.
  static double realtimeSinceStartup();
  /// The physics step, 0.02 s of scaled time.
  static float fixedDeltaTime();
};

}  // namespace Engine
