#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace App {

/// The screenshot folder of a run with --autoplay --screenshot DIR, and the moments asked for.
/// The window loop fills `folder` and `active`, writes the pending pictures after each frame and
/// counts them; headless runs leave it inactive.
struct MomentShots {
  bool active = false;
  std::filesystem::path folder;
  std::vector<std::string> pending;
  int written = 0;
};

/// The one queue of moments of this program.
MomentShots& ScreenshotMoments();

/// Asks for a picture of the next frame as `<folder>/<moment>.png` ("home", "shop", ...). Only
/// letters, digits, '-' and '_' make a moment name; ignored (with a debug line) when no screenshot
/// folder is being written.
void RequestScreenshot(std::string moment);

}  // namespace App
