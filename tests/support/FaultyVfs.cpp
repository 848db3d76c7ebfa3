/*
 * Puts a shim between SQLite and its default file layer. The constructor copies that layer, swaps
 * in its own open and delete and registers the copy as the default; Open then gives each file the
 * shim's method table, whose functions pass calls on to the real file unless a current fault
 * applies. Faults and counters are plain file-level variables shared by all connections, with no
 * locking of their own. The destructor makes the real layer the default again.
 */
#include "tests/support/FaultyVfs.h"

#include <sqlite3.h>

#include <cassert>
#include <csignal>
#include <string>

namespace TestSupport {
namespace {

// The file of the shim: its own header, then the real layer's file in the same allocation.
struct ShimFile {
  // Must stay the first member: SQLite holds a sqlite3_file pointer to the whole struct, and the
  // casts back to ShimFile depend on the shared address.
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // valid until the file is closed, as SQLite promises
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs shimVfs = {};
sqlite3_io_methods shimMethods = {};
FaultyVfs::Faults faults;
bool installed = false;
int steps = 0;
int syncs = 0;
int shmLocks = 0;

// One more write, truncation, sync or deletion; the process dies here when that one is due.
void Step() {
  ++steps;
  // SIGKILL cannot be handled, so no destructor or exit handler runs. With killAtStep = 3, two
  // steps go ahead and the process dies before the third touches the file.
  if (faults.killAtStep != 0 && steps >= faults.killAtStep) raise(SIGKILL);
}

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file)->real;
}

bool Exists(const std::string& path) {
  int found = 0;
  return realVfs->xAccess(realVfs, path.c_str(), SQLITE_ACCESS_EXISTS, &found) == SQLITE_OK &&
         found != 0;
}

int Close(sqlite3_file* file) {
  sqlite3_file* real = Real(file);
  const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  file->pMethods = nullptr;
  return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  Step();
  // The real file is left untouched, though the attempt has been counted as a step.
  if (faults.writeError != 0) return faults.writeError;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  Step();
  return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  Step();
  ++syncs;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  const auto* shim = reinterpret_cast<ShimFile*>(file);
  if (faults.folderReadOnly && !Exists(std::string(shim->name) + "-shm")) return SQLITE_CANTOPEN;
  if (!faults.shmCannotGrow) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
  }
  // Asks with extend 0, so regions that already exist still map. The real layer answers a missing
  // one with SQLITE_OK and a null pointer, which becomes the disk-full error only if SQLite had
  // asked to extend.
  const int rc = Real(file)->pMethods->xShmMap(Real(file), region, size, 0, out);
  if (rc == SQLITE_OK && *out == nullptr && extend != 0) return SQLITE_IOERR_SHMSIZE;
  return rc;
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  ++shmLocks;
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  // The real layer removes the -shm file itself, without going through Delete below, so the
  // read-only folder has to be enforced here.
  return Real(file)->pMethods->xShmUnmap(Real(file), faults.folderReadOnly ? 0 : deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(file);
  // Stays null until the open has succeeded: SQLite calls xClose even after a failed open if the
  // methods are set.
  shim->base.pMethods = nullptr;
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->name = name;
  if (faults.folderReadOnly && name != nullptr && (flags & SQLITE_OPEN_CREATE) != 0 &&
      !Exists(name)) {
    return SQLITE_CANTOPEN;
  }
  if (faults.filesReadOnly && (flags & SQLITE_OPEN_MAIN_DB) != 0 &&
      (flags & SQLITE_OPEN_READWRITE) != 0) {
    // SQLITE_OPEN_CREATE must go too, as it is valid only together with SQLITE_OPEN_READWRITE.
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
  if (rc != SQLITE_OK) return rc;
  if (faults.filesReadOnly && outFlags != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0) {
    *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
  }
  shim->base.pMethods = &shimMethods;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  Step();
  if (faults.folderReadOnly) return SQLITE_IOERR_DELETE;
  return realVfs->xDelete(realVfs, name, syncDir);
}

}  // namespace

FaultyVfs::FaultyVfs(Faults wanted) {
  assert(!installed && "one FaultyVfs at a time");
  sqlite3_initialize();
  realVfs = sqlite3_vfs_find(nullptr);
  shimVfs = *realVfs;
  shimVfs.pNext = nullptr;
  shimVfs.zName = "talvrix-faulty";
  // SQLite allocates this many bytes per file, so it must cover both structs. With 24 bytes for
  // ShimFile and 120 for the real file, for example, it is 144.
  shimVfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + realVfs->szOsFile;
  shimVfs.xOpen = Open;
  shimVfs.xDelete = Delete;
  // Version 3 tells SQLite that the shared-memory and fetch methods are present; they are
  // forwarded unconditionally, so the real files must have them too. The order follows the struct.
  shimMethods = sqlite3_io_methods{3,
                                   Close,
                                   Read,
                                   Write,
                                   Truncate,
                                   Sync,
                                   FileSize,
                                   Lock,
                                   Unlock,
                                   CheckReservedLock,
                                   FileControl,
                                   SectorSize,
                                   DeviceCharacteristics,
                                   ShmMap,
                                   ShmLock,
                                   ShmBarrier,
                                   ShmUnmap,
                                   Fetch,
                                   Unfetch};
  faults = wanted;
  steps = 0;
  syncs = 0;
  shmLocks = 0;
  installed = true;
  sqlite3_vfs_register(&shimVfs, 1);
}

FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(&shimVfs);
  sqlite3_vfs_register(realVfs, 1);
  // Files still open through the shim work without faults from here on; the counters keep their
  // values and can still be read.
  faults = {};
  installed = false;
}

int FaultyVfs::Steps() noexcept {
  return steps;
}

int FaultyVfs::Syncs() noexcept {
  return syncs;
}

int FaultyVfs::ShmLocks() noexcept {
  return shmLocks;
}

void FaultyVfs::Set(Faults wanted) {
  faults = wanted;
}

}  // namespace TestSupport
