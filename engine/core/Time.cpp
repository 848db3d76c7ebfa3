/*
 * Measures frame lengths with the steady clock and exposes the current World's stored time values.
 * The Time getters read that state and never the clock, so they need a current World.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/World.h"

namespace Engine {
namespace {

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const World::TimeState& T() {
  return World::Current().GetTime();
}

}  // namespace

RealClock::RealClock() : last_(NowNanoseconds()) {}

double RealClock::NextFrameDelta() {
  const std::int64_t now = NowNanoseconds();
  // Subtracting as integers before converting keeps full precision: 16,000,000 ns gives 0.016 s.
  const double delta = static_cast<double>(now - last_) * 1e-9;
  // Each call starts the next interval, so an extra call would shorten the following delta.
  last_ = now;
  return delta;
}

float Time::deltaTime() {
  return T().deltaTime;
}
float Time::unscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::smoothDeltaTime() {
  return T().smoothDeltaTime;
}
float Time::timeScale() {
  return T().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, so -0.5 freezes time instead of reversing it.
  World::Current().GetTime().timeScale = scale < 0.0f ? 0.0f : scale;
}
std::int64_t Time::frameCount() {
  return T().frameCount;
}
double Time::time() {
  return T().time;
}
double Time::realtimeSinceStartup() {
  return T().unscaledTime;
}
float Time::fixedDeltaTime() {
  return T().fixedDeltaTime;
}

}  // namespace Engine
