#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Sdk {

/// Where a remote-configuration value came from.
enum class ValueSource {
  Static,   ///< neither fetched nor given a default: 0, false or ""
  Default,  ///< the in-code default set with SetDefaults
  Remote,   ///< fetched and activated
};

/// One remote-configuration value, held as text like the service holds it, read as the type the
/// caller asks for. A text that is not of that type reads as 0 (or false) with a warning.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  /// A decimal integer.
  [[nodiscard]] std::int64_t LongValue() const;
  [[nodiscard]] double DoubleValue() const;
  /// "true", "t", "yes", "y", "on", "1" (any case) are true; "false", "f", "no", "n", "off", "0"
  /// and "" are false.
  [[nodiscard]] bool BooleanValue() const;
  [[nodiscard]] const std::string& StringValue() const noexcept { return text_; }
  [[nodiscard]] ValueSource Source() const noexcept { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

}  // namespace Sdk
