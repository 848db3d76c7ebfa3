#pragma once

namespace TestSupport {

/// While one lives, SQLite's default file layer is a thin shim over the real one that fails the
/// way a full disk, a read-only file or a read-only folder does, so that code opening databases by
/// path meets those faults without root tricks. One at a time per process.
class FaultyVfs {
 public:
  struct Faults {
    /// Every write of a file answers this code (SQLITE_FULL: the disk is full); 0: writes work.
    int writeError = 0;
    /// Growing a shared-memory index (-shm) fails with SQLITE_IOERR_SHMSIZE, as on a full disk.
    bool shmCannotGrow = false;
    /// A database opened for writing opens read-only, as a file without write permission does.
    bool filesReadOnly = false;
    /// No file can be created or deleted, as in a folder without write permission.
    bool folderReadOnly = false;
    /// The process kills itself (SIGKILL) at this write, truncation, sync or deletion of a file
    /// (counted from 1 since the shim was made), as a crash just before it would; 0: never.
    int killAtStep = 0;
  };

  explicit FaultyVfs(Faults faults);
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// The faults from now on (for connections already open too).
  void Set(Faults faults);
  /// Writes, truncations, syncs and deletions of files made through the shim so far.
  [[nodiscard]] static int Steps() noexcept;
  /// The syncs among them.
  [[nodiscard]] static int Syncs() noexcept;
  /// Lock and unlock calls on shared-memory indexes (-shm) so far: what a transaction costs in
  /// locking.
  [[nodiscard]] static int ShmLocks() noexcept;
};

}  // namespace TestSupport
