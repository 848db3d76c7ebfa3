/*
 * Counts warnings and errors, remembers the latest of them and passes every line to a stderr
 * logger, which applies the print level. All functions share one State, so counting goes on even
 * for lines that are not printed.
 */
#include "engine/core/Log.h"

#include <string>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine::Log {
namespace {

struct State {
  int warnings = 0;
  int errors = 0;
  std::string last;
  std::shared_ptr<spdlog::logger> logger;

  State() {
    logger = spdlog::stderr_color_st("talvrix");
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
  }
};

State& S() {
  // Built on first use, so logging also works from the initializers of other static objects.
  static State state;
  return state;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warning:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view message) {
  State& s = S();
  if (level == Level::Warning) ++s.warnings;
  if (level == Level::Error) ++s.errors;
  if (level >= Level::Warning) s.last.assign(message);
  // The message goes in as an argument, so braces inside it are not read as format fields.
  s.logger->log(ToSpd(level), "{}", message);
}

int WarningCount() noexcept {
  return S().warnings;
}
int ErrorCount() noexcept {
  return S().errors;
}
std::string_view LastProblem() noexcept {
  return S().last;
}
void SetPrintLevel(Level level) {
  S().logger->set_level(ToSpd(level));
}

bool Prints(Level level) noexcept {
  return S().logger->should_log(ToSpd(level));
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
    // control bytes; unsigned, they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        // Keeps a backslash followed by n in the text distinct from an escaped newline.
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          // For example, the escape byte 27 becomes \x1B.
          out += fmt::format("\\x{:02X}", byte);
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace Engine::Log
