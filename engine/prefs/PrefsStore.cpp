#include "engine/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/DamagedFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SqliteMemory.h"

namespace Engine {
namespace {

// Kinds as stored in the `kind` column; never renumber them, saved games hold these.
constexpr int KIND_INT = 1;
constexpr int KIND_FLOAT = 2;
constexpr int KIND_STRING = 3;

constexpr int SCHEMA_VERSION = 1;
// Start-up and moments at rest (focus loss, pause, quit) may wait for a lock; a frame may not.
constexpr int OPEN_BUSY_MS = 1000;
constexpr int AT_REST_BUSY_MS = 1000;
constexpr int FRAME_BUSY_MS = 4;
constexpr std::chrono::milliseconds RETRY_INTERVAL{250};
// A log this long (about 40 MiB) is trimmed at the end of a frame even without a moment of rest.
constexpr int LOG_TRIM_FRAMES = 10'000;
// The log file keeps its blocks between checkpoints, up to this size (a long level's writes), so
// that a commit in play overwrites a block the file already has instead of growing it; a longer
// one is cut back to it when the log starts over.
constexpr const char* LOG_SIZE_LIMIT = "PRAGMA journal_size_limit=4194304";

// `fval` has no declared type on purpose: a REAL column stores -0.0 as the integer 0 and reads it
// back as +0.0. Values are still written as REAL, so the file reads naturally in sqlite3.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval, sval TEXT"
    ") WITHOUT ROWID";
constexpr std::array<const char*, 5> COLUMNS = {"key", "kind", "ival", "fval", "sval"};
constexpr const char* UPSERT =
    "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
    "fval = excluded.fval, sval = excluded.sval";
constexpr const char* SELECT = "SELECT kind, ival, fval, sval FROM prefs WHERE key = ?1";
constexpr const char* DELETE = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL = "DELETE FROM prefs";
constexpr const char* DUMP = "SELECT key, kind, ival, fval, sval FROM prefs ORDER BY key";
constexpr const char* BEGIN = "BEGIN";
constexpr const char* COMMIT = "COMMIT";

// The companions SQLite keeps beside a database; a stale one left beside a fresh database would
// be replayed into it, so they move with the damaged file.
constexpr std::array<const char*, 3> COMPANIONS = {"-wal", "-shm", "-journal"};

int KindCode(PrefsStore::Kind kind) {
  switch (kind) {
    case PrefsStore::Kind::Int:
      return KIND_INT;
    case PrefsStore::Kind::Float:
      return KIND_FLOAT;
    case PrefsStore::Kind::String:
      return KIND_STRING;
  }
  return 0;
}

std::string KindName(int code) {
  switch (code) {
    case KIND_INT:
      return "int";
    case KIND_FLOAT:
      return "float";
    case KIND_STRING:
      return "string";
    default:
      return fmt::format("unknown kind {}", code);
  }
}

// A null data pointer (a default string_view) would bind SQL NULL instead of an empty text.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data() != nullptr ? text.data() : "",
                             text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// NaN is saved as NULL (SQLite turns a bound NaN into NULL anyway) and read back as NaN.
float ColumnFloat(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return static_cast<float>(sqlite3_column_double(statement, column));
}

// Only these say something about the file's content. Everything else (I/O errors, a full disk, a
// read-only file or folder, a file that cannot be opened, locks, memory) is about its
// surroundings, and the file may well be sound.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool AnyExists(const std::string& path) {
  if (Exists(path)) return true;
  for (const char* suffix : COMPANIONS) {
    if (Exists(path + suffix)) return true;
  }
  return false;
}

// Renames a damaged database and its companions to `<path>.damaged-<stamp>[-n]`; answers the
// new name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target = DamagedFileName(path, AnyExists);
  std::error_code ec;
  std::filesystem::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : COMPANIONS) {
    const std::string companion = path + suffix;
    if (!std::filesystem::exists(companion, ec)) continue;
    std::filesystem::rename(companion, target + suffix, ec);
    if (ec) {
      error = fmt::format("moved the database but not {}: {}", companion, ec.message());
      return {};
    }
  }
  return target;
}

// Where a fresh save is built before it is renamed into place.
constexpr const char* BUILDING_SUFFIX = "-new";

void RemoveBuilding(const std::string& building) {
  std::error_code ec;
  std::filesystem::remove(building, ec);
  for (const char* suffix : COMPANIONS)
    std::filesystem::remove(building + suffix, ec);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Renames `from` to `to` unless something is already at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(RENAME_NOREPLACE)
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#else
  // The browser's file system has no such rename: the caller then makes the save in place.
  (void)from;
  (void)to;
  return false;
#endif
}

// Builds a fresh save beside `path` and renames it into place whole: its table and version,
// already in write-ahead-log form. It is written without a journal and without syncs (nothing
// reads it before the rename, and a crash leaves only the side file, which the next try
// removes); one sync of the file before the rename and one of the folder after it make it
// durable. A crash therefore leaves either no save or this whole one. False when a step fails
// or something appeared at `path` meanwhile: then nothing of it is at `path`.
bool CreateFresh(const std::string& path) {
  const std::string building = path + BUILDING_SUFFIX;
  RemoveBuilding(building);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(building.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string journal;
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                      nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(
        db, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] != nullptr ? values[0] : "";
          return 0;
        },
        &journal, nullptr);
  }
  if (rc == SQLITE_OK && journal == "wal") {
    rc = sqlite3_exec(
        db,
        fmt::format("BEGIN; {}; PRAGMA user_version={}; COMMIT", CREATE_TABLE, SCHEMA_VERSION)
            .c_str(),
        nullptr, nullptr, nullptr);
  }
  // Closing copies the log into the file and removes it.
  const bool built = rc == SQLITE_OK && journal == "wal" && sqlite3_close(db) == SQLITE_OK;
  if (!built) sqlite3_close(db);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const bool placed = built && !Exists(building + "-wal") && SyncPath(building, O_RDONLY) &&
                      RenameNoReplace(building, path);
  if (!placed) {
    RemoveBuilding(building);
    return false;
  }
  SyncPath(folder.empty() ? std::string(".") : folder.string(), O_RDONLY | O_DIRECTORY);
  return true;
}

// A path as an SQLite URI, so that read-only opens can pass their parameters.
std::string FileUri(const std::string& path, const char* parameters) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri + "?" + parameters;
}

// SQLite's reason, with what the folder shows about it when that says more.
std::string WriteProblem(const std::string& path, const std::string& reason) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  const std::string dir = folder.empty() ? std::string(".") : folder.string();
  struct statvfs disk = {};
  if (::statvfs(dir.c_str(), &disk) == 0) {
    if ((disk.f_flag & ST_RDONLY) != 0) return reason + "; the disk is mounted read-only";
    if (disk.f_bavail == 0) return reason + "; the disk is full";
  }
  if (::access(dir.c_str(), W_OK) != 0) return reason + "; the folder is read-only";
  return reason;
}

// The test hook of the process; null unless a test set one.
PrefsStore::WriteObserver writeObserver = nullptr;
void* writeObserverContext = nullptr;

void Notify(PrefsStore::WriteStage stage, std::string_view key, PrefsStore::Kind kind,
            std::string_view value) {
  if (writeObserver == nullptr) return;
  writeObserver(PrefsStore::WriteNotice{stage, key, kind, value}, writeObserverContext);
}

PrefsStore::Kind KindOf(int code) {
  if (code == KIND_FLOAT) return PrefsStore::Kind::Float;
  if (code == KIND_STRING) return PrefsStore::Kind::String;
  return PrefsStore::Kind::Int;
}

}  // namespace

struct PrefsStore::Failure {
  std::string reason;
  bool damaged = false;  ///< the content itself is bad; anything else may pass with the moment
  bool locked = false;   ///< another connection holds the file: reading it unlocked is unsafe
};

/// Which of the companions lay beside the database before this store touched it.
struct PrefsStore::Companions {
  std::array<bool, COMPANIONS.size()> present = {};
  bool logHasContent = false;

  explicit Companions(const std::string& path) {
    for (std::size_t i = 0; i < COMPANIONS.size(); ++i)
      present[i] = Exists(path + COMPANIONS[i]);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path + "-wal", ec);
    logHasContent = !ec && size > 0;
  }
  [[nodiscard]] bool Wal() const noexcept { return present[0]; }
  [[nodiscard]] bool Shm() const noexcept { return present[1]; }
  [[nodiscard]] bool Journal() const noexcept { return present[2]; }

  /// Removes what a failed open left beside `path` that was not there before it. No connection
  /// was open on the file while its -shm was missing, so nothing else uses them.
  void RemoveNew(const std::string& path) const {
    for (std::size_t i = 0; i < COMPANIONS.size(); ++i) {
      std::error_code ec;
      if (!present[i]) std::filesystem::remove(path + COMPANIONS[i], ec);
    }
  }
};

namespace {

std::string ObservedText(const PrefsStore::Row& row) {
  if (row.kind == KIND_INT) return fmt::format("{}", static_cast<int>(row.i));
  if (row.kind == KIND_FLOAT) return fmt::format("{}", row.f);
  return row.s;
}

PrefsStore::Entry EntryOf(std::string key, const PrefsStore::Row& row) {
  PrefsStore::Entry entry;
  entry.key = std::move(key);
  entry.kind = KindOf(row.kind);
  if (row.kind == KIND_INT) entry.value = fmt::format("{}", row.i);
  if (row.kind == KIND_FLOAT) entry.value = fmt::format("{}", row.f);
  if (row.kind == KIND_STRING) entry.value = row.s;
  return entry;
}

// The row the statement's columns `first`.. (kind, ival, fval, sval) hold.
PrefsStore::Row RowAt(sqlite3_stmt* statement, int first) {
  PrefsStore::Row row;
  row.kind = sqlite3_column_int(statement, first);
  if (row.kind == KIND_INT) row.i = sqlite3_column_int64(statement, first + 1);
  if (row.kind == KIND_FLOAT) row.f = ColumnFloat(statement, first + 2);
  if (row.kind == KIND_STRING) row.s = ColumnText(statement, first + 3);
  return row;
}

}  // namespace

PrefsStore::PrefsStore(std::string path) : PrefsStore(std::move(path), OpenOptions{}) {}

PrefsStore::PrefsStore(std::string path, OpenOptions options)
    : path_(std::move(path)), readOnly_(options.readOnly) {
  SqliteMemory::Install();
  if (path_.empty()) {
    OpenInMemory();
    return;
  }
  const Companions before(path_);
  if (readOnly_) {
    state_ = SaveState::NotSaving;
    if (const std::optional<Failure> failure = OpenForReading(before)) {
      openProblem_ = failure->reason;
      fileDamaged_ = failure->damaged;
    } else if (staleLog_) {
      Log::Warning(
          "prefs: read {} without the newest changes in {}-wal (its index {}-shm is missing)",
          path_, path_, path_);
    }
    saveProblem_ = "opened read-only";
    return;
  }

  if (!AnyExists(path_)) CreateFresh(path_);
  std::optional<Failure> failure = Open(path_, OpenMode::ReadWrite);
  if (!failure) return;
  before.RemoveNew(path_);
  if (!failure->damaged) {
    const std::string why = WriteProblem(path_, failure->reason);
    std::optional<Failure> reading = failure->locked ? std::move(failure) : OpenForReading(before);
    if (!reading) {
      state_ = SaveState::NotSaving;
      saveProblem_ = fmt::format(
          "cannot save to {} ({}); playing from the progress saved there{}, but progress is not "
          "being saved: the file is left exactly as it is",
          path_, why,
          staleLog_ ? " (without its newest changes, which only its write-ahead log holds)" : "");
      Log::Error("prefs: {}", saveProblem_);
      return;
    }
    before.RemoveNew(path_);
    if (!reading->damaged) {
      state_ = SaveState::NotSaving;
      saveProblem_ = fmt::format(
          "cannot use {} now ({}); left it untouched and keeping the values in memory for this "
          "run: progress is not being saved",
          path_, why);
      Log::Error("prefs: {}", saveProblem_);
      OpenInMemory();
      return;
    }
    failure = std::move(reading);
  }

  std::error_code ec;
  if (std::filesystem::is_regular_file(path_, ec)) {
    std::string moveError;
    setAside_ = MoveAside(path_, moveError);
    if (setAside_.empty()) {
      state_ = SaveState::NotSaving;
      saveProblem_ = fmt::format(
          "the database {} cannot be used ({}) and could not be renamed aside ({}); keeping "
          "the values in memory for this run: progress is not being saved",
          path_, failure->reason, moveError);
      Log::Error("prefs: {}", saveProblem_);
      OpenInMemory();
      return;
    }
    Log::Error(
        "prefs: the database {} cannot be used ({}); renamed it to {} and started a fresh one",
        path_, failure->reason, setAside_);
    const Companions fresh(path_);
    if (!AnyExists(path_)) CreateFresh(path_);
    failure = Open(path_, OpenMode::ReadWrite);
    if (!failure) return;
    fresh.RemoveNew(path_);
  }
  state_ = SaveState::NotSaving;
  saveProblem_ = fmt::format(
      "cannot create a database at {} ({}); keeping the values in memory for this run: "
      "progress is not being saved",
      path_, WriteProblem(path_, failure->reason));
  Log::Error("prefs: {}", saveProblem_);
  OpenInMemory();
}

PrefsStore::~PrefsStore() {
  if (HeldCount() > 0 && state_ == SaveState::Retrying &&
      !FlushHeld(quitFlushFailed_ ? FRAME_BUSY_MS : AT_REST_BUSY_MS)) {
    Log::Error("prefs: {} changes could not be saved to {} ({}); they are lost", HeldCount(), path_,
               lastWriteError_);
  }
  Close();
}

std::optional<PrefsStore::Failure> PrefsStore::OpenForReading(const Companions& before) {
  staleLog_ = false;
  // With its log and index both there, SQLite reads the newest changes without creating anything.
  if (before.Wal() && before.Shm()) {
    std::optional<Failure> failure = Open(path_, OpenMode::ReadOnly);
    if (!failure || failure->damaged) return failure;
  }
  // A hot rollback journal would have to be played back first, which reading alone cannot do.
  if (before.Journal()) {
    return Failure{"it has an unfinished rollback journal that cannot be played back now", false};
  }
  // Immutable reads take no lock and open no companion: safe while nobody writes the file, which
  // holds when no log was left (a connection in WAL mode keeps its log while it is open).
  std::optional<Failure> failure = Open(path_, OpenMode::Immutable);
  if (!failure && before.logHasContent) staleLog_ = true;
  return failure;
}

std::optional<PrefsStore::Failure> PrefsStore::Open(const std::string& path, OpenMode mode) {
  const bool writing = mode == OpenMode::ReadWrite;
  const bool memory = path == ":memory:";
  int flags = SQLITE_OPEN_NOMUTEX;
  std::string name = path;
  if (writing) {
    flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  } else {
    flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    name = FileUri(path, mode == OpenMode::Immutable ? "immutable=1" : "mode=ro");
  }
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  // Without a reason of its own, a failure is SQLite's last message on this connection.
  const auto fail = [&](std::string reason, bool damaged) {
    if (reason.empty()) reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    const int primary = rc & 0xff;
    return Failure{std::move(reason), damaged, primary == SQLITE_BUSY || primary == SQLITE_LOCKED};
  };
  const auto failed = [&] { return fail({}, IsDamage(rc)); };
  if (rc != SQLITE_OK) return failed();
  sqlite3_extended_result_codes(db_, 1);
  // Found out before anything is read: a read would already create the log and its index.
  if (writing && !memory && sqlite3_db_readonly(db_, "main") == 1) {
    return fail("the file is read-only", false);
  }
  sqlite3_busy_timeout(db_, OPEN_BUSY_MS);
  // Until the file is known good, closing must not checkpoint into it or delete its log: a
  // damaged database is set aside exactly as it was found. Read-only connections never do.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // A file that is not a database answers SQLITE_NOTADB on its first read, here. The full check,
  // not the quick one: only it finds rows out of key order, where a value written would not read
  // back. A save is a few pages, so it costs well under a millisecond.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return failed();
  rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? ColumnText(check, 0) : std::string();
  if (rc == SQLITE_ROW && sqlite3_step(check) == SQLITE_ROW) verdict += "; ...";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failed();
  // Findings come one to a line; the log keeps each message on one line.
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  if (verdict != "ok") return fail("integrity check: " + verdict, true);

  sqlite3_stmt* version = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
  if (rc != SQLITE_OK) return failed();
  rc = sqlite3_step(version);
  const int schema = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
  sqlite3_finalize(version);
  if (rc != SQLITE_ROW) return failed();

  // Whose file is it: our table, of our shape, or (with no such table) no tables at all.
  sqlite3_stmt* objects = nullptr;
  rc = sqlite3_prepare_v2(db_,
                          "SELECT name, type FROM sqlite_schema WHERE type IN ('table', 'view') "
                          "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name",
                          -1, &objects, nullptr);
  if (rc != SQLITE_OK) return failed();
  std::string others;
  std::string prefsType;
  while ((rc = sqlite3_step(objects)) == SQLITE_ROW) {
    const std::string objectName = ColumnText(objects, 0);
    if (objectName == "prefs") {
      prefsType = ColumnText(objects, 1);
    } else {
      others += (others.empty() ? "" : ", ") + objectName;
    }
  }
  sqlite3_finalize(objects);
  if (rc != SQLITE_DONE) return failed();
  bool hasTable = false;
  if (prefsType == "table") {
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &info, nullptr);
    if (rc != SQLITE_OK) return failed();
    std::string columns;
    bool ours = true;
    std::size_t count = 0;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
      const std::string column = ColumnText(info, 0);
      const bool key = sqlite3_column_int(info, 1) != 0;
      columns += (columns.empty() ? "" : ", ") + column;
      ours = ours && count < COLUMNS.size() && column == COLUMNS[count] && key == (count == 0);
      ++count;
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return failed();
    if (!ours || count != COLUMNS.size()) {
      return fail(fmt::format("foreign schema: its prefs table has the columns ({})", columns),
                  true);
    }
    hasTable = true;
  } else if (!prefsType.empty()) {
    return fail(fmt::format("foreign schema: prefs is a {}, not a table", prefsType), true);
  } else if (!others.empty() && schema <= SCHEMA_VERSION) {
    return fail(fmt::format("foreign schema: it holds the tables of another program ({})", others),
                true);
  }
  if (schema > SCHEMA_VERSION) {
    Log::Warning("prefs: {} was written by a newer version (schema {}, this one knows {})", path,
                 schema, SCHEMA_VERSION);
    if (!hasTable && writing) {
      return fail(fmt::format("written by a newer version (schema {}) in a layout this one does "
                              "not know",
                              schema),
                  false);
    }
  }

  if (writing) {
    sqlite3_stmt* journalMode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journalMode, nullptr);
    if (rc != SQLITE_OK) return failed();
    rc = sqlite3_step(journalMode);
    const std::string journal = rc == SQLITE_ROW ? ColumnText(journalMode, 0) : std::string();
    sqlite3_finalize(journalMode);
    if (rc != SQLITE_ROW) return failed();
    if (journal != "wal" && journal != "memory") {
      Log::Warning("prefs: {} cannot use a write-ahead log (journal mode {}); writes still commit",
                   path, journal);
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed();
    if (!memory) {
      rc = sqlite3_exec(db_, LOG_SIZE_LIMIT, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return failed();
    }
    rc = sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed();
    hasTable = true;
    if (schema == 0) {
      rc = sqlite3_exec(db_, fmt::format("PRAGMA user_version={}", SCHEMA_VERSION).c_str(), nullptr,
                        nullptr, nullptr);
      if (rc != SQLITE_OK) return failed();
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // Commits never checkpoint: that copy and its syncs would make a write inside a frame take
    // milliseconds. Checkpoint does it at moments of rest.
    if (!memory) sqlite3_wal_hook(db_, &PrefsStore::OnLogCommit, this);
  }

  if (hasTable) {
    std::vector<std::pair<const char*, sqlite3_stmt**>> statements = {
        {SELECT, &select_}, {DUMP, &dump_}, {BEGIN, &begin_}, {COMMIT, &commit_}};
    if (writing) {
      statements.insert(statements.end(),
                        {{UPSERT, &upsert_}, {DELETE, &delete_}, {DELETE_ALL, &deleteAll_}});
    }
    for (const auto& [sql, statement] : statements) {
      rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return failed();
    }
  }
  sqlite3_busy_timeout(db_, FRAME_BUSY_MS);
  return std::nullopt;
}

void PrefsStore::OpenInMemory() {
  inMemory_ = true;
  if (const std::optional<Failure> failure = Open(":memory:", OpenMode::ReadWrite)) {
    Log::Error("prefs: cannot even open an in-memory database ({}); nothing will be kept",
               failure->reason);
  }
}

int PrefsStore::OnLogCommit(void* store, sqlite3* /*db*/, const char* /*name*/, int frames) {
  auto* self = static_cast<PrefsStore*>(store);
  // Another program that starts the log over shortens it under us.
  self->logFrames_ = std::max(0, frames - self->logBase_);
  return SQLITE_OK;
}

void PrefsStore::Close() noexcept {
  EndReadTransaction();
  for (sqlite3_stmt** statement :
       {&upsert_, &select_, &delete_, &deleteAll_, &dump_, &begin_, &commit_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void PrefsStore::SetWriteObserver(WriteObserver observer, void* context) {
  writeObserver = observer;
  writeObserverContext = context;
}

sqlite3_stmt* PrefsStore::BindWrite(std::string_view key, const std::optional<Row>& row,
                                    int& bound) {
  if (!row) {
    bound = BindText(delete_, 1, key);
    return bound == SQLITE_OK ? delete_ : nullptr;
  }
  bound = BindText(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, row->kind);
  sqlite3_bind_null(upsert_, 3);
  sqlite3_bind_null(upsert_, 4);
  sqlite3_bind_null(upsert_, 5);
  if (row->kind == KIND_INT) sqlite3_bind_int64(upsert_, 3, row->i);
  if (row->kind == KIND_FLOAT) sqlite3_bind_double(upsert_, 4, static_cast<double>(row->f));
  if (row->kind == KIND_STRING) {
    const int boundValue = BindText(upsert_, 5, row->s);
    if (bound == SQLITE_OK) bound = boundValue;
  }
  // A failed bind leaves its parameter NULL; stepping on would save the wrong value.
  if (bound != SQLITE_OK) {
    sqlite3_reset(upsert_);
    return nullptr;
  }
  return upsert_;
}

void PrefsStore::Hold(std::string_view key, const std::optional<Row>& row) {
  const auto it = held_.find(key);
  if (it != held_.end()) {
    it->second = row;
  } else {
    held_.emplace(std::string(key), row);
  }
}

void PrefsStore::StartHolding(std::string_view key, const std::string& reason) {
  state_ = SaveState::Retrying;
  lastTry_ = std::chrono::steady_clock::now();
  lastWriteError_ = reason;
  saveProblem_ = fmt::format(
      "could not save key {:?} to {} ({}); holding it and every later change in memory and "
      "retrying: progress is not being saved until then",
      key, path_, WriteProblem(path_, reason));
  Log::Error("prefs: {}", saveProblem_);
}

void PrefsStore::Write(std::string_view key, const std::optional<Row>& row,
                       const std::string* observed) {
  const Kind kind = row ? KindOf(row->kind) : Kind::Int;
  if (observed != nullptr) Notify(WriteStage::Begin, key, kind, *observed);
  const auto tell = [&](WriteStage stage) {
    if (observed != nullptr) Notify(stage, key, kind, *observed);
  };
  const bool direct = upsert_ != nullptr && HeldCount() == 0 && state_ != SaveState::Retrying;
  if (!direct) EndReadTransaction();
  if (direct) {
    int bound = SQLITE_OK;
    sqlite3_stmt* statement = BindWrite(key, row, bound);
    if (statement != nullptr && WriteInReadTransaction(statement)) {
      tell(WriteStage::Committed);
      return;
    }
    if (statement == nullptr) {
      // Nothing about the moment: this value can never be written. The old one stands.
      Log::Error("prefs: could not {} key {:?}: {}", row ? "save" : "delete", key,
                 sqlite3_errstr(bound));
      tell(WriteStage::Failed);
      return;
    }
    const int rc = sqlite3_step(statement);
    const std::string error = rc != SQLITE_DONE ? sqlite3_errmsg(db_) : std::string();
    sqlite3_reset(statement);
    if (rc == SQLITE_DONE) {
      tell(WriteStage::Committed);
      return;
    }
    Hold(key, row);
    StartHolding(key, error);
    tell(WriteStage::Failed);
    return;
  }
  if (row && row->kind == KIND_STRING && db_ != nullptr &&
      row->s.size() + key.size() >
          static_cast<std::size_t>(sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, -1))) {
    Log::Error("prefs: could not save key {:?}: {}", key, sqlite3_errstr(SQLITE_TOOBIG));
    tell(WriteStage::Failed);
    return;
  }
  Hold(key, row);
  tell(WriteStage::Failed);
  RetryPending();
}

bool PrefsStore::WriteInReadTransaction(sqlite3_stmt* statement) {
  if (!readOpen_) return false;
  readOpen_ = false;
  if (sqlite3_get_autocommit(db_) != 0) return false;
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE) {
    rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    if (rc == SQLITE_DONE) return true;
  }
  // Nothing of it stays: the write is made again on its own, with the bindings it still has.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

bool PrefsStore::FlushHeld(int busyMs) {
  if (HeldCount() == 0) return true;
  if (upsert_ == nullptr || state_ != SaveState::Retrying) return false;
  // Each held value is told to the observer again: from here it may land.
  std::vector<std::pair<const std::string*, std::string>> told;
  if (writeObserver != nullptr) {
    for (const auto& [key, row] : held_) {
      if (!row) continue;
      told.emplace_back(&key, ObservedText(*row));
      Notify(WriteStage::Begin, key, KindOf(row->kind), told.back().second);
    }
  }
  lastTry_ = std::chrono::steady_clock::now();
  EndReadTransaction();
  sqlite3_busy_timeout(db_, busyMs);
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && heldClearsAll_) {
    rc = sqlite3_step(deleteAll_) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    sqlite3_reset(deleteAll_);
  }
  for (auto it = held_.begin(); rc == SQLITE_OK && it != held_.end(); ++it) {
    int bound = SQLITE_OK;
    sqlite3_stmt* statement = BindWrite(it->first, it->second, bound);
    if (statement == nullptr) {
      rc = bound;
      break;
    }
    rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    sqlite3_reset(statement);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  const std::string error = rc != SQLITE_OK ? sqlite3_errmsg(db_) : std::string();
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_busy_timeout(db_, FRAME_BUSY_MS);
  const WriteStage outcome = rc == SQLITE_OK ? WriteStage::Committed : WriteStage::Failed;
  for (const auto& [key, text] : told) {
    Notify(outcome, *key, KindOf(held_.find(*key)->second->kind), text);
  }
  if (rc != SQLITE_OK) {
    lastWriteError_ = error;
    return false;
  }
  Log::Info("prefs: saving to {} again; wrote the {} changes held in memory", path_, HeldCount());
  held_.clear();
  heldClearsAll_ = false;
  state_ = SaveState::Saving;
  saveProblem_.clear();
  return true;
}

void PrefsStore::RetryPending() {
  if (HeldCount() == 0 || state_ != SaveState::Retrying) return;
  if (std::chrono::steady_clock::now() - lastTry_ < RETRY_INTERVAL) return;
  FlushHeld(FRAME_BUSY_MS);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  Row row;
  row.kind = KIND_INT;
  row.i = value;
  const std::string observed = writeObserver != nullptr ? ObservedText(row) : std::string();
  Write(key, row, &observed);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  Row row;
  row.kind = KIND_FLOAT;
  row.f = value;
  const std::string observed = writeObserver != nullptr ? ObservedText(row) : std::string();
  Write(key, row, &observed);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Row row;
  row.kind = KIND_STRING;
  row.s = std::string(value.data() != nullptr ? value : std::string_view(""));
  const std::string observed = writeObserver != nullptr ? row.s : std::string();
  Write(key, row, &observed);
}

void PrefsStore::BeginFrame() noexcept {
  inFrame_ = true;
}

void PrefsStore::EndFrame() {
  inFrame_ = false;
  EndReadTransaction();
  if (logFrames_ < LOG_TRIM_FRAMES || upsert_ == nullptr || inMemory_) return;
  // Passive: it waits for no lock and leaves alone what another program still reads.
  int logged = 0;
  int copied = 0;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) ==
          SQLITE_OK &&
      copied == logged) {
    logFrames_ = 0;
    logBase_ = 0;
    RestartLog();
  }
}

void PrefsStore::RestartLog() {
  if (state_ != SaveState::Saving || HeldCount() > 0) return;
  // The database's header page written back exactly as it is (user_version given its own value):
  // the one commit that changes nothing, and the first of the new log.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* version = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(version) == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(db_);
  const int schema = rc == SQLITE_OK ? sqlite3_column_int(version, 0) : 0;
  sqlite3_finalize(version);
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db_, fmt::format("PRAGMA user_version={}", schema).c_str(), nullptr, nullptr,
                      nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Not a change of any value: the log still holds nothing the main file lacks.
  if (rc == SQLITE_OK) logBase_ += logFrames_;
  logFrames_ = 0;
}

void PrefsStore::EndReadTransaction() const noexcept {
  if (!readOpen_) return;
  readOpen_ = false;
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_step(commit_);
  sqlite3_reset(commit_);
}

std::optional<PrefsStore::Row> PrefsStore::Read(std::string_view key) const {
  if (const auto it = held_.find(key); it != held_.end()) return it->second;
  if (heldClearsAll_ || select_ == nullptr) return std::nullopt;
  // In a frame the reads share one transaction: the file's locks are taken once, at the first.
  if (inFrame_ && !readOpen_ && begin_ != nullptr && !inMemory_) {
    readOpen_ = sqlite3_step(begin_) == SQLITE_DONE;
    sqlite3_reset(begin_);
  }
  std::optional<Row> row;
  const int bound = BindText(select_, 1, key);
  const int rc = bound == SQLITE_OK ? sqlite3_step(select_) : bound;
  if (rc == SQLITE_ROW) {
    row = RowAt(select_, 0);
  } else if (rc != SQLITE_DONE) {
    Log::Error("prefs: could not read key {:?}: {}", key,
               bound == SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(bound));
  }
  sqlite3_reset(select_);
  return row;
}

void PrefsStore::WarnKind(std::string_view key, int savedKind, Kind wanted) const {
  Log::Warning("prefs: key {:?} was saved as {} but read as {}; answering the default", key,
               KindName(savedKind), KindName(KindCode(wanted)));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  const std::optional<Row> row = Read(key);
  if (!row) return defaultValue;
  if (row->kind != KIND_INT) {
    WarnKind(key, row->kind, Kind::Int);
    return defaultValue;
  }
  if (row->i < std::numeric_limits<int>::min() || row->i > std::numeric_limits<int>::max()) {
    Log::Warning("prefs: key {:?} holds {}, outside the range of an int; answering the default",
                 key, row->i);
    return defaultValue;
  }
  return static_cast<int>(row->i);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const std::optional<Row> row = Read(key);
  if (!row) return defaultValue;
  if (row->kind != KIND_FLOAT) {
    WarnKind(key, row->kind, Kind::Float);
    return defaultValue;
  }
  return row->f;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<Row> row = Read(key);
  if (!row) return std::string(defaultValue);
  if (row->kind != KIND_STRING) {
    WarnKind(key, row->kind, Kind::String);
    return std::string(defaultValue);
  }
  return std::move(row->s);
}

bool PrefsStore::HasKey(std::string_view key) const {
  return Read(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
  Write(key, std::nullopt, nullptr);
}

void PrefsStore::DeleteAll() {
  EndReadTransaction();
  if (upsert_ != nullptr && HeldCount() == 0 && state_ != SaveState::Retrying) {
    const int rc = sqlite3_step(deleteAll_);
    const std::string error = rc != SQLITE_DONE ? sqlite3_errmsg(db_) : std::string();
    sqlite3_reset(deleteAll_);
    if (rc == SQLITE_DONE) return;
    held_.clear();
    heldClearsAll_ = true;
    StartHolding("(every key)", error);
    return;
  }
  held_.clear();
  heldClearsAll_ = true;
  RetryPending();
}

void PrefsStore::Checkpoint(Moment moment) {
  if (db_ == nullptr || inMemory_ || upsert_ == nullptr) return;
  EndReadTransaction();
  const int busyMs = moment == Moment::Quitting ? AT_REST_BUSY_MS : FRAME_BUSY_MS;
  if (state_ == SaveState::Retrying && !FlushHeld(busyMs)) {
    quitFlushFailed_ = moment == Moment::Quitting;
    return;
  }
  // In NORMAL mode commits are not synced; the checkpoint syncs the log, copies every page of it
  // into the main file and syncs that, so that the main file alone holds every value and
  // survives power loss. RESTART then waits until no reader uses the log, so that it can start
  // over from its first frame.
  sqlite3_busy_timeout(db_, busyMs);
  sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  int logFrames = 0;
  int checkpointed = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, &logFrames, &checkpointed);
  const std::string message = rc != SQLITE_OK ? sqlite3_errmsg(db_) : std::string();
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    logFrames_ = 0;
    logBase_ = 0;
    // The log starts over here, at rest, rather than in the next write: starting over writes the
    // log's header and syncs it (milliseconds), which a frame must not wait for. At quit the
    // log is removed with the connection instead.
    if (moment == Moment::Playing) RestartLog();
  }
  sqlite3_busy_timeout(db_, FRAME_BUSY_MS);
  if (rc != SQLITE_OK) {
    Log::Error(
        "prefs: checkpoint of {} failed ({}); recent values are not yet safe against "
        "power loss",
        path_, message);
  }
}

std::vector<PrefsStore::Entry> PrefsStore::Dump() const {
  std::map<std::string, Row> rows;
  if (dump_ != nullptr && !heldClearsAll_) {
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(dump_)) == SQLITE_ROW) {
      const Row row = RowAt(dump_, 1);
      std::string key = ColumnText(dump_, 0);
      if (row.kind != KIND_INT && row.kind != KIND_FLOAT && row.kind != KIND_STRING) {
        Log::Warning("prefs: key {:?} has {}; left out of the dump", key, KindName(row.kind));
        continue;
      }
      rows.emplace(std::move(key), row);
    }
    if (rc != SQLITE_DONE) Log::Error("prefs: could not list {}: {}", path_, sqlite3_errmsg(db_));
    sqlite3_reset(dump_);
  }
  for (const auto& [key, row] : held_) {
    if (row) {
      rows.insert_or_assign(key, *row);
    } else {
      rows.erase(key);
    }
  }
  std::vector<Entry> out;
  out.reserve(rows.size());
  for (auto& [key, row] : rows)
    out.push_back(EntryOf(key, row));
  return out;
}

std::string PrefsStore::IntegrityCheck() const {
  if (db_ == nullptr) return "no database";
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fmt::format("cannot run the check: {}", sqlite3_errmsg(db_));
  std::string findings;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    if (!findings.empty()) findings += "; ";
    findings += ColumnText(check, 0);
  }
  if (rc != SQLITE_DONE) {
    if (!findings.empty()) findings += "; ";
    findings += fmt::format("the check stopped: {}", sqlite3_errmsg(db_));
  }
  sqlite3_finalize(check);
  return findings;
}

void Prefs::SetInt(std::string_view key, int value) {
  World::Current().Prefs().SetInt(key, value);
}
int Prefs::GetInt(std::string_view key, int def) {
  return World::Current().Prefs().GetInt(key, def);
}
void Prefs::SetFloat(std::string_view key, float value) {
  World::Current().Prefs().SetFloat(key, value);
}
float Prefs::GetFloat(std::string_view key, float def) {
  return World::Current().Prefs().GetFloat(key, def);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  World::Current().Prefs().SetString(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view def) {
  return World::Current().Prefs().GetString(key, def);
}
bool Prefs::HasKey(std::string_view key) {
  return World::Current().Prefs().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
  World::Current().Prefs().DeleteKey(key);
}
void Prefs::DeleteAll() {
  World::Current().Prefs().DeleteAll();
}
void Prefs::Save() {
  World::Current().Prefs().Checkpoint();
}

}  // namespace Engine
