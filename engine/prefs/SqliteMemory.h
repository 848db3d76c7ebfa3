#pragma once

namespace Engine {

/// SQLite's memory as the store gives it: SQLite as Debian builds it has no lookaside, so every
/// statement step would malloc its cursor and free it again at the reset. Its small blocks are
/// kept on free lists and handed out again instead; larger ones go to malloc as before.
class SqliteMemory {
 public:
  /// Gives SQLite the recycling allocator, once per process, before its first use; true when it
  /// is in place. A process whose SQLite already started keeps SQLite's own allocator, and so do
  /// sanitizer builds, where every block must go through the sanitizer's malloc.
  static bool Install() noexcept;
  /// True once Install has put the allocator in place.
  [[nodiscard]] static bool Installed() noexcept;
};

}  // namespace Engine
