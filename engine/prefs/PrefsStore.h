#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The persistent store of integers, floats and texts by key, in one SQLite database (WAL,
/// synchronous=NORMAL). Every setter has committed its value before it returns. A value read as
/// another kind than it was written answers the default, with a warning naming the key.
class PrefsStore {
 public:
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    std::string value;  ///< as text: decimal integer, shortest round-trip float, or the text
  };

  /// Where a setter is when it tells the write observer.
  enum class WriteStage {
    Begin,      ///< about to write; the value may or may not land if the process dies now
    Committed,  ///< the value is committed: a kill from here on keeps it
    Failed,     ///< the write was refused (logged); the old value stands
  };
  /// One setter call as the write observer sees it; the views live only for the call.
  struct WriteNotice {
    WriteStage stage = WriteStage::Begin;
    std::string_view key;
    Kind kind = Kind::Int;
    std::string_view value;  ///< as Entry::value shows it
  };
  /// Called on the writing thread with each notice and the context given with it.
  using WriteObserver = void (*)(const WriteNotice& notice, void* context);

  /// Process-wide test hook: every store of the process calls `observer` just before each
  /// SetInt, SetFloat and SetString and again just after it (committed or failed). Deletions are
  /// not reported. Null turns it off. Set it before any store is in use.
  static void SetWriteObserver(WriteObserver observer, void* context = nullptr);

  /// Opens (or creates) the database at `path`; an empty path keeps the store in memory. A
  /// damaged database is renamed aside and a fresh one started; if no file can be used at all,
  /// the store keeps its values in memory for this run (logged as an error).
  explicit PrefsStore(std::string path);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  void SetInt(std::string_view key, int value);
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  /// NaN is kept as NaN (its sign and payload are not); every other float round-trips exactly.
  void SetFloat(std::string_view key, float value);
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// Any bytes: quotes, newlines, NUL, UTF-8 or not.
  void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Makes every committed value durable against power loss (a full-sync checkpoint that leaves
  /// the write-ahead log empty). Called on focus loss, pause and quit; nothing to do in memory.
  void Checkpoint();
  /// Every saved value, sorted by key (byte order).
  [[nodiscard]] std::vector<Entry> Dump() const;
  /// SQLite's full integrity check of the database (every page and index): "ok" when sound,
  /// else its findings joined by "; ".
  [[nodiscard]] std::string IntegrityCheck() const;

  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  /// The file that a damaged database was renamed to when this store opened, or empty.
  [[nodiscard]] const std::string& SetAsidePath() const noexcept { return setAside_; }
  /// True when the values live only as long as this store: an empty path, or no usable file.
  [[nodiscard]] bool InMemory() const noexcept { return inMemory_; }

 private:
  struct Row;
  struct Failure;

  /// Opens `path` and prepares every statement; on failure closes it again and says why.
  std::optional<Failure> Open(const std::string& path);
  void OpenInMemory();
  void Close() noexcept;
  /// Steps a bound write statement (`bound`: the result of binding it) and logs any failure;
  /// true when the write committed.
  bool StepWrite(sqlite3_stmt* statement, int bound, std::string_view key, std::string_view what);
  [[nodiscard]] std::optional<Row> Read(std::string_view key) const;
  void WarnKind(std::string_view key, int savedKind, Kind wanted) const;

  std::string path_;
  std::string setAside_;
  bool inMemory_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* dump_ = nullptr;
};

/// The current World's preferences store, as game code reads it.
class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Durable against power loss; the World also does this on focus loss and on quit.
  static void Save();
};

}  // namespace Engine
