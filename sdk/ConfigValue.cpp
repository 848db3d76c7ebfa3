/*
 * Converts a configuration text to a number or a boolean at each call, without caching the result.
 * A Static value returns zero or false before any parsing, so a key that was never configured
 * causes no warning. For other sources the whole text must match the requested type.
 */
#include "sdk/ConfigValue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace Sdk {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::int64_t ConfigValue::LongValue() const {
  if (source_ == ValueSource::Static) return 0;
  std::int64_t value = 0;
  const char* end = text_.data() + text_.size();
  const auto [ptr, ec] = std::from_chars(text_.data(), end, value);
  // Both tests are needed: "12abc" parses as 12 but stops at the "a", and a number beyond 64 bits
  // sets ec. "1e3" also reads as 0 here, though DoubleValue gives 1000.
  if (ec != std::errc() || ptr != end) {
    Engine::Log::Warning("remote value '{}' is not an integer; read as 0",
                         Engine::Log::Escaped(text_));
    return 0;
  }
  return value;
}

double ConfigValue::DoubleValue() const {
  if (source_ == ValueSource::Static) return 0.0;
  // strtod, not from_chars: it also takes "1e3" and hex floats the way the service does.
  char* end = nullptr;
  const double value = text_.empty() ? 0.0 : std::strtod(text_.c_str(), &end);
  // An empty text needs its own test, since strtod would stop at its end and look successful.
  // isfinite turns away "inf", "nan" and overflowing texts such as "1e999".
  if (text_.empty() || end != text_.c_str() + text_.size() || !std::isfinite(value)) {
    Engine::Log::Warning("remote value '{}' is not a number; read as 0",
                         Engine::Log::Escaped(text_));
    return 0.0;
  }
  return value;
}

bool ConfigValue::BooleanValue() const {
  if (source_ == ValueSource::Static) return false;
  static constexpr std::array<std::string_view, 6> TRUE_TEXTS{"1", "true", "t", "yes", "y", "on"};
  static constexpr std::array<std::string_view, 7> FALSE_TEXTS{"0", "false", "f", "no",
                                                               "n", "off",   ""};
  const std::string lower = Lower(text_);
  for (std::string_view t : TRUE_TEXTS) {
    if (lower == t) return true;
  }
  // These give the same result as the fallthrough; matching them only keeps a proper false from
  // being warned about.
  for (std::string_view f : FALSE_TEXTS) {
    if (lower == f) return false;
  }
  Engine::Log::Warning("remote value '{}' is not a boolean; read as false",
                       Engine::Log::Escaped(text_));
  return false;
}

}  // namespace Sdk
