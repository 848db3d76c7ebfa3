#pragma once

#include <string_view>

namespace QuorvaneSDK {

/// Level of a services-layer log line.
enum class LogType { Warning, Info, Error };

/// The services layer's log and small conversions.
class QV_Utils {
 public:
  /// Writes "====> Quorvane SDK: " + `message` at warning, information or (any other) error level.
  static void Log(std::string_view message, LogType type);
  /// True only for 1.
  [[nodiscard]] static bool IntToBool(int input) noexcept { return input == 1; }
  [[nodiscard]] static int BoolToInt(bool input) noexcept { return input ? 1 : 0; }
  /// True when `input` in lower case is "true".
  [[nodiscard]] static bool StringToBool(std::string_view input);
};

}  // namespace QuorvaneSDK
