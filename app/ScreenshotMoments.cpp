/*
 * Keeps the queue of moments to be pictured: a request is checked, dropped while no run is active,
 * and otherwise added once to the shared state.
 */
#include "app/ScreenshotMoments.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace App {

MomentShots& ScreenshotMoments() {
  static MomentShots moments;
  return moments;
}

void RequestScreenshot(std::string moment) {
  // The cast is needed because isalnum is undefined for negative char values, which bytes outside
  // ASCII can be.
  const bool clean = !moment.empty() && std::all_of(moment.begin(), moment.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (!clean) {
    Engine::Log::Warning("screenshot moment '{}' refused: letters, digits, '-' and '_' only",
                         moment);
    return;
  }
  MomentShots& moments = ScreenshotMoments();
  if (!moments.active) {
    Engine::Log::Debug("screenshot moment '{}' (no screenshot folder)", moment);
    return;
  }
  if (std::find(moments.pending.begin(), moments.pending.end(), moment) == moments.pending.end()) {
    moments.pending.push_back(std::move(moment));
  }
}

}  // namespace App
