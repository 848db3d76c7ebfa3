#pragma once

#include <ostream>
#include <string>

namespace App {

/// Validates every authored document under `assetsDir` that the game knows. Prints "content ok:
/// ..." to `out` and returns 0 when all are sound; otherwise prints each fault to `err` as
/// "<file>: <fault>" and returns 1.
int CheckContent(const std::string& assetsDir, std::ostream& out, std::ostream& err);

}  // namespace App
