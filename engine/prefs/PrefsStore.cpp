#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/DamagedFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// Kinds as stored in the `kind` column; never renumber them, saved games hold these.
constexpr int KIND_INT = 1;
constexpr int KIND_FLOAT = 2;
constexpr int KIND_STRING = 3;

constexpr int SCHEMA_VERSION = 1;
constexpr int BUSY_TIMEOUT_MS = 1000;

// `fval` has no declared type on purpose: a REAL column stores -0.0 as the integer 0 and reads it
// back as +0.0. Values are still written as REAL, so the file reads naturally in sqlite3.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval, sval TEXT"
    ") WITHOUT ROWID";
constexpr const char* UPSERT =
    "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
    "fval = excluded.fval, sval = excluded.sval";
constexpr const char* SELECT = "SELECT kind, ival, fval, sval FROM prefs WHERE key = ?1";
constexpr const char* DELETE = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DELETE_ALL = "DELETE FROM prefs";
constexpr const char* DUMP = "SELECT key, kind, ival, fval, sval FROM prefs ORDER BY key";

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

// Failures that say nothing about the file itself: it is locked, the disk is full, memory ran out.
bool IsTransient(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL ||
         primary == SQLITE_NOMEM;
}

bool AnyExists(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return true;
  for (const char* suffix : COMPANIONS) {
    if (std::filesystem::exists(path + suffix, ec)) return true;
  }
  return false;
}

// Renames a damaged database and its companions to `<path>.damaged-<stamp>[-n]`; answers the
// new name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
  const std::string target = DamagedFileName(path, AnyExists);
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

// The test hook of the process; null unless a test set one.
PrefsStore::WriteObserver writeObserver = nullptr;
void* writeObserverContext = nullptr;

void Notify(PrefsStore::WriteStage stage, std::string_view key, PrefsStore::Kind kind,
            std::string_view value) {
  if (writeObserver == nullptr) return;
  writeObserver(PrefsStore::WriteNotice{stage, key, kind, value}, writeObserverContext);
}

// The value as the observer is told it; nothing is formatted while no one listens.
template <typename T>
std::string ObservedText(T value) {
  return writeObserver != nullptr ? fmt::format("{}", value) : std::string();
}

}  // namespace

struct PrefsStore::Row {
  int kind = 0;
  std::int64_t i = 0;
  float f = 0.0f;
  std::string s;
};

struct PrefsStore::Failure {
  std::string reason;
  bool transient = false;  ///< the file may well be sound (locked, disk full, out of memory)
};

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
  if (path_.empty()) {
    OpenInMemory();
    return;
  }
  std::optional<Failure> failure = Open(path_);
  if (!failure) return;
  if (failure->transient) {
    // A sound file that is locked by another program or on a full disk must not be renamed: the
    // next run can use it again.
    Log::Error(
        "prefs: cannot use {} now ({}); left it untouched and keeping the values in memory for "
        "this run, nothing will be saved",
        path_, failure->reason);
    OpenInMemory();
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_regular_file(path_, ec)) {
    std::string moveError;
    setAside_ = MoveAside(path_, moveError);
    if (setAside_.empty()) {
      Log::Error(
          "prefs: the database {} cannot be used ({}) and could not be renamed aside ({}); keeping "
          "the values in memory for this run, nothing will be saved",
          path_, failure->reason, moveError);
      OpenInMemory();
      return;
    }
    Log::Error(
        "prefs: the database {} cannot be used ({}); renamed it to {} and started a fresh one",
        path_, failure->reason, setAside_);
    failure = Open(path_);
    if (!failure) return;
  }
  Log::Error(
      "prefs: cannot create a database at {} ({}); keeping the values in memory for this run, "
      "nothing will be saved",
      path_, failure->reason);
  OpenInMemory();
}

PrefsStore::~PrefsStore() {
  Close();
}

std::optional<PrefsStore::Failure> PrefsStore::Open(const std::string& path) {
  int rc =
      sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Without a reason of its own, a failure is SQLite's last message on this connection.
  const auto fail = [&](std::string reason) {
    if (reason.empty()) reason = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    Close();
    return Failure{std::move(reason), IsTransient(rc)};
  };
  if (rc != SQLITE_OK) return fail({});
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
  // Until the file is known good, closing must not checkpoint into it or delete its log: a
  // damaged database is set aside exactly as it was found.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // A file that is not a database answers SQLITE_NOTADB on its first read, here.
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail({});
  rc = sqlite3_step(check);
  std::string verdict = rc == SQLITE_ROW ? ColumnText(check, 0) : std::string();
  if (rc == SQLITE_ROW && sqlite3_step(check) == SQLITE_ROW) verdict += "; ...";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return fail({});
  if (verdict != "ok") return fail("integrity check: " + verdict);
  if (sqlite3_db_readonly(db_, "main") == 1) return fail("the file is read-only");

  sqlite3_stmt* mode = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  if (rc != SQLITE_OK) return fail({});
  rc = sqlite3_step(mode);
  const std::string journal = rc == SQLITE_ROW ? ColumnText(mode, 0) : std::string();
  sqlite3_finalize(mode);
  if (rc != SQLITE_ROW) return fail({});
  if (journal != "wal" && journal != "memory") {
    Log::Warning("prefs: {} cannot use a write-ahead log (journal mode {}); writes still commit",
                 path, journal);
  }

  rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail({});
  rc = sqlite3_exec(db_, CREATE_TABLE, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail({});

  sqlite3_stmt* version = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &version, nullptr);
  if (rc != SQLITE_OK) return fail({});
  rc = sqlite3_step(version);
  const int schema = rc == SQLITE_ROW ? sqlite3_column_int(version, 0) : 0;
  sqlite3_finalize(version);
  if (rc != SQLITE_ROW) return fail({});
  if (schema == 0) {
    rc = sqlite3_exec(db_, fmt::format("PRAGMA user_version={}", SCHEMA_VERSION).c_str(), nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail({});
  } else if (schema > SCHEMA_VERSION) {
    Log::Warning("prefs: {} was written by a newer version (schema {}, this one knows {})", path,
                 schema, SCHEMA_VERSION);
  }

  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  const std::array<std::pair<const char*, sqlite3_stmt**>, 5> statements = {{
      {UPSERT, &upsert_},
      {SELECT, &select_},
      {DELETE, &delete_},
      {DELETE_ALL, &deleteAll_},
      {DUMP, &dump_},
  }};
  for (const auto& [sql, statement] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return fail({});
  }
  return std::nullopt;
}

void PrefsStore::OpenInMemory() {
  inMemory_ = true;
  if (const std::optional<Failure> failure = Open(":memory:")) {
    Log::Error("prefs: cannot even open an in-memory database ({}); nothing will be kept",
               failure->reason);
  }
}

void PrefsStore::Close() noexcept {
  for (sqlite3_stmt** statement : {&upsert_, &select_, &delete_, &deleteAll_, &dump_}) {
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

bool PrefsStore::StepWrite(sqlite3_stmt* statement, int bound, std::string_view key,
                           std::string_view what) {
  if (statement == nullptr) {
    Log::Error("prefs: could not {} key {:?}: the store has no database", what, key);
    return false;
  }
  bool done = false;
  // A failed bind leaves its parameter NULL; stepping on would save the wrong value.
  if (bound != SQLITE_OK) {
    Log::Error("prefs: could not {} key {:?}: {}", what, key, sqlite3_errstr(bound));
  } else if (sqlite3_step(statement) != SQLITE_DONE) {
    Log::Error("prefs: could not {} key {:?}: {}", what, key, sqlite3_errmsg(db_));
  } else {
    done = true;
  }
  sqlite3_reset(statement);
  return done;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  const std::string observed = ObservedText(value);
  Notify(WriteStage::Begin, key, Kind::Int, observed);
  int bound = SQLITE_MISUSE;
  if (upsert_ != nullptr) {
    bound = BindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, KIND_INT);
    sqlite3_bind_int(upsert_, 3, value);
    sqlite3_bind_null(upsert_, 4);
    sqlite3_bind_null(upsert_, 5);
  }
  const bool done = StepWrite(upsert_, bound, key, "save the int of");
  Notify(done ? WriteStage::Committed : WriteStage::Failed, key, Kind::Int, observed);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  const std::string observed = ObservedText(value);
  Notify(WriteStage::Begin, key, Kind::Float, observed);
  int bound = SQLITE_MISUSE;
  if (upsert_ != nullptr) {
    bound = BindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, KIND_FLOAT);
    sqlite3_bind_null(upsert_, 3);
    sqlite3_bind_double(upsert_, 4, static_cast<double>(value));
    sqlite3_bind_null(upsert_, 5);
  }
  const bool done = StepWrite(upsert_, bound, key, "save the float of");
  Notify(done ? WriteStage::Committed : WriteStage::Failed, key, Kind::Float, observed);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Notify(WriteStage::Begin, key, Kind::String, value);
  int bound = SQLITE_MISUSE;
  if (upsert_ != nullptr) {
    bound = BindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, KIND_STRING);
    sqlite3_bind_null(upsert_, 3);
    sqlite3_bind_null(upsert_, 4);
    const int boundValue = BindText(upsert_, 5, value);
    if (bound == SQLITE_OK) bound = boundValue;
  }
  const bool done = StepWrite(upsert_, bound, key, "save the string of");
  Notify(done ? WriteStage::Committed : WriteStage::Failed, key, Kind::String, value);
}

std::optional<PrefsStore::Row> PrefsStore::Read(std::string_view key) const {
  if (select_ == nullptr) return std::nullopt;
  std::optional<Row> row;
  const int bound = BindText(select_, 1, key);
  const int rc = bound == SQLITE_OK ? sqlite3_step(select_) : bound;
  if (rc == SQLITE_ROW) {
    row.emplace();
    row->kind = sqlite3_column_int(select_, 0);
    if (row->kind == KIND_INT) row->i = sqlite3_column_int64(select_, 1);
    if (row->kind == KIND_FLOAT) row->f = ColumnFloat(select_, 2);
    if (row->kind == KIND_STRING) row->s = ColumnText(select_, 3);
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
  const int bound = delete_ != nullptr ? BindText(delete_, 1, key) : SQLITE_MISUSE;
  StepWrite(delete_, bound, key, "delete");
}

void PrefsStore::DeleteAll() {
  StepWrite(deleteAll_, SQLITE_OK, "(every key)", "delete");
}

void PrefsStore::Checkpoint() {
  if (db_ == nullptr || inMemory_) return;
  // In NORMAL mode commits are not synced; a full sync here makes them survive power loss, and
  // TRUNCATE leaves the log empty so the main file alone holds every value.
  sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  int logFrames = 0;
  int checkpointed = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                           &checkpointed);
  const std::string message = rc != SQLITE_OK ? sqlite3_errmsg(db_) : std::string();
  sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Log::Error(
        "prefs: checkpoint of {} failed ({}); recent values are not yet safe against "
        "power loss",
        path_, message);
  }
}

std::vector<PrefsStore::Entry> PrefsStore::Dump() const {
  std::vector<Entry> out;
  if (dump_ == nullptr) return out;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(dump_)) == SQLITE_ROW) {
    Entry entry;
    entry.key = ColumnText(dump_, 0);
    switch (sqlite3_column_int(dump_, 1)) {
      case KIND_INT:
        entry.kind = Kind::Int;
        entry.value = fmt::format("{}", static_cast<int>(sqlite3_column_int64(dump_, 2)));
        break;
      case KIND_FLOAT:
        entry.kind = Kind::Float;
        entry.value = fmt::format("{}", ColumnFloat(dump_, 3));
        break;
      case KIND_STRING:
        entry.kind = Kind::String;
        entry.value = ColumnText(dump_, 4);
        break;
      default:
        Log::Warning("prefs: key {:?} has {}; left out of the dump", entry.key,
                     KindName(sqlite3_column_int(dump_, 1)));
        continue;
    }
    out.push_back(std::move(entry));
  }
  if (rc != SQLITE_DONE) Log::Error("prefs: could not list {}: {}", path_, sqlite3_errmsg(db_));
  sqlite3_reset(dump_);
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
