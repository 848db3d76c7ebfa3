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
  };

  explicit FaultyVfs(Faults faults);
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// The faults from now on (for connections already open too).
  void Set(Faults faults);
};

}  // namespace TestSupport
