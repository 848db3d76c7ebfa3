#pragma once

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace Engine::Log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view message);

/// Lines written at warning or error level since the process started (tests read them).
int WarningCount() noexcept;
int ErrorCount() noexcept;
/// The last warning or error line written.
std::string_view LastProblem() noexcept;
/// Lower bound of what is printed; everything is still counted.
void SetPrintLevel(Level level);
/// Whether a line at `level` would be printed now.
[[nodiscard]] bool Prints(Level level) noexcept;

/// `text` made safe to put inside a log line: control bytes become \n, \r, \t or \xNN and a
/// backslash is doubled, so that a value read from a file can neither end the line nor forge the
/// start of another. Every logged value that comes from a file, a download or the command line
/// goes through it.
[[nodiscard]] std::string Escaped(std::string_view text);

template <typename... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
  // Debug lines are neither counted nor kept: unprinted, they cost no formatting.
  if (!Prints(Level::Debug)) return;
  Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void Info(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void Warning(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <typename... A>
void Error(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace Engine::Log
