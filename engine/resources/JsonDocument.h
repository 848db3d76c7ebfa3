#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

/// The one way the game turns a JSON document into a value: bounded in size and nesting, and
/// strict about UTF-8, so that no authored or downloaded file can exhaust the stack or memory.
class JsonDocument {
 public:
  /// Largest document read, in bytes.
  static constexpr std::size_t MAX_BYTES = std::size_t{4} << 20;
  /// Deepest nesting of arrays and objects (the outermost one counts as 1).
  static constexpr int MAX_DEPTH = 64;

  /// Parses `text` into `out`. On failure leaves `out` null and puts one line in `error` with no
  /// file name: "line L, column C: <reason>" (columns count bytes from 1; too deep, not UTF-8,
  /// or a syntax fault; at the end of the text the column is one past its last byte), or the
  /// size for a document over MAX_BYTES. The reason stays short and never quotes the document:
  /// documents hold the services' keys, and errors are logged.
  static bool Parse(std::string_view text, nlohmann::json& out, std::string& error);

  /// Reads the whole file at `path` into `text`; false with an error naming the path when it
  /// cannot be opened, is not a regular file (a named pipe, device, socket or folder: refused
  /// without waiting on it) or is larger than MAX_BYTES (then nothing past the size is read).
  static bool ReadFile(const std::string& path, std::string& text, std::string& error);
};

}  // namespace Engine
