#pragma once

#include <string>

namespace Engine {

/// How a file of the game is opened.
enum class FileAccess {
  Read,    ///< read only; the file must exist
  Append,  ///< read and append, created when missing
};

/// What OpenRegularFile found.
struct OpenedFile {
  /// The descriptor (close-on-exec, blocking), or -1.
  int fd = -1;
  /// Something other than a regular file is there: a named pipe, device, socket or folder.
  bool notRegular = false;
  /// With fd -1, one line naming the path: "<path>: a named pipe, not a regular file" (or "a
  /// folder", "a character device", ...), or "<path>: cannot be opened (<reason>)".
  std::string error;
};

/// Opens `path` only when it is a regular file: the open does not wait (a named pipe with no
/// writer would block it for good), the opened file is checked to be regular, and only then is
/// the descriptor made blocking. Every file the game reads or appends to is opened here, so that
/// a pipe or device put in a file's place is refused instead of freezing or feeding the game.
[[nodiscard]] OpenedFile OpenRegularFile(const std::string& path, FileAccess access);

}  // namespace Engine
