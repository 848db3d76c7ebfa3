#pragma once

#include <ostream>
#include <string>

namespace App {

/// Validates every authored document under `assetsDir` that the game knows. Prints "content ok:
/// ..." to `out` and returns 0 when all are sound; otherwise prints each fault to `err` as
/// "<file>: <fault>" and returns 1.
/// The balance the levels from LevelDocument::FIRST_BALANCED_LEVEL on are authored to, read
/// from the sound documents under `assetsDir`: bullets offered, a named formation per enemy
/// block that never follows itself, enough different ones, the helicopter on every fifth level.
/// One "<file>: <fault>" line per miss; empty when every bound holds.
[[nodiscard]] std::string BalanceFaults(const std::string& assetsDir);

int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err);

}  // namespace App
