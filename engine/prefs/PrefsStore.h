#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The persistent store of integers, floats and texts by key, in one SQLite database (WAL,
/// synchronous=NORMAL). Every setter has committed its value before it returns, unless the file
/// refuses the write for now (another program's lock, a full disk): then the change is held in
/// memory, read back as the newest value, retried without ever making a frame wait more than a
/// few milliseconds, and written at quit at the latest; the first refusal and the recovery are
/// logged once each. A value read as another kind than it was written answers the default, with a
/// warning naming the key.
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

  /// One saved value (inside the store and its helpers) as the file holds it: its kind code and the
  /// field of that kind.
  struct Row {
    int kind = 0;
    std::int64_t i = 0;
    float f = 0.0f;
    std::string s;
  };

  /// How the store treats its file.
  struct OpenOptions {
    /// Only read the file: nothing is created, renamed or written, and a damaged or unreadable
    /// file leaves the store empty with OpenProblem() saying why (nothing is logged for it).
    bool readOnly = false;
  };

  /// Whether what the game writes reaches the file.
  enum class SaveState {
    Saving,     ///< every write commits before its setter returns (or the path was empty)
    Retrying,   ///< writes fail for now (locked, disk full): held in memory, read back, retried
    NotSaving,  ///< the file cannot be written this run; writes live in memory only
  };

  /// Commits only append to the write-ahead log; it is copied into the database by Checkpoint, at
  /// moments of rest (result screens, focus loss, pause, quit), never by a write in a frame.
  ///
  /// Opens (or creates) the database at `path`; an empty path keeps the store in memory. A new
  /// database is built beside `path` and renamed into place whole, so that a crash while it is
  /// made leaves either no file there or a complete one. Only a file whose content is damaged
  /// (not a database, failing SQLite's check, or a foreign schema) is renamed aside and a fresh
  /// one started. When the file is sound but cannot be written (a
  /// full disk, a read-only file or folder, a lock held by another program, an I/O error), the
  /// store reads it as it is and keeps this run's writes in memory on top of it, leaving every
  /// byte of it alone; with no readable file at all it keeps its values in memory. Either way it
  /// logs one error saying that progress is not being saved and why.
  ///
  /// A foreign schema is a `prefs` table (or view) whose columns are not this store's, or a file
  /// with tables of its own but no `prefs` table that no newer version of the game wrote (its
  /// user_version is not above this one's). A file of a newer version without the table is read
  /// as empty and never written; extra tables beside a `prefs` table of ours are left alone.
  explicit PrefsStore(std::string path);
  PrefsStore(std::string path, OpenOptions options);
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  void SetInt(std::string_view key, int value);
  /// A saved integer outside the range of an int answers the default, with a warning.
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

  /// When a checkpoint is made: during play no frame may wait on another program's lock; at quit
  /// the store waits up to a second for it, so that held changes still get written.
  enum class Moment { Playing, Quitting };
  /// Writes any held changes and makes every committed value durable against power loss (a
  /// full-sync checkpoint that copies the whole write-ahead log into the main file). During play
  /// the log then starts over at once, so that the next write only appends to it; its file keeps
  /// its blocks for that (up to 4 MiB). Called on focus loss, pause and quit; nothing to do in
  /// memory.
  void Checkpoint(Moment moment = Moment::Playing);
  /// Tries the held changes again when the last try is a quarter of a second old, waiting a few
  /// milliseconds at most for a lock; costs nothing while none are held. The World calls it
  /// every frame.
  void RetryPending();
  /// The World's frame begins: from here to EndFrame the reads share one read transaction, so
  /// the file is locked once for them instead of once a read. Every read still reads the file.
  /// A write, a checkpoint or EndFrame ends the transaction; another program's commits are seen
  /// from the next one.
  void BeginFrame() noexcept;
  /// The frame ends: the read transaction, if one is open, ends. When the write-ahead log has
  /// grown very long without a checkpoint (no result screen, pause or focus loss for a long
  /// time), a checkpoint that waits for no lock trims it here.
  void EndFrame();
  /// Pages in the write-ahead log since its last checkpoint, as the last commit left it (the page
  /// that starts the log over after a checkpoint is not counted).
  [[nodiscard]] int LogFrames() const noexcept { return logFrames_; }
  /// Every saved value, sorted by key (byte order), as this run reads them.
  [[nodiscard]] std::vector<Entry> Dump() const;
  /// SQLite's full integrity check of the database (every page and index): "ok" when sound,
  /// else its findings joined by "; ".
  [[nodiscard]] std::string IntegrityCheck() const;

  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  /// The file that a damaged database was renamed to when this store opened, or empty.
  [[nodiscard]] const std::string& SetAsidePath() const noexcept { return setAside_; }
  /// True when no database file is behind the store: an empty path, or no usable file.
  [[nodiscard]] bool InMemory() const noexcept { return inMemory_; }
  [[nodiscard]] SaveState State() const noexcept { return state_; }
  /// Why progress is not being saved, as the log said it; empty while it is.
  [[nodiscard]] const std::string& SaveProblem() const noexcept { return saveProblem_; }
  /// Changes held in memory that the file does not have yet.
  [[nodiscard]] std::size_t HeldCount() const noexcept {
    return held_.size() + (heldClearsAll_ ? 1 : 0);
  }
  /// Read-only stores: why the file could not be read, or empty when it was.
  [[nodiscard]] const std::string& OpenProblem() const noexcept { return openProblem_; }
  /// Read-only stores: true when the file could not be read because its content is damaged.
  [[nodiscard]] bool FileDamaged() const noexcept { return fileDamaged_; }

 private:
  struct Failure;
  enum class OpenMode { ReadWrite, ReadOnly, Immutable };
  struct Companions;

  /// Opens `path` and prepares the statements `mode` allows; on failure closes it again and
  /// says why.
  std::optional<Failure> Open(const std::string& path, OpenMode mode);
  /// The read-only ways into the file, least intrusive first; `before` is what lay beside it.
  std::optional<Failure> OpenForReading(const Companions& before);
  void OpenInMemory();
  void Close() noexcept;
  /// Keeps `row` (none: deleted) for `key` in memory on top of the file.
  void Hold(std::string_view key, const std::optional<Row>& row);
  /// One setter or deletion: committed at once while nothing is held, else held and retried.
  /// `observed` is the value as the write observer hears it; null for deletions.
  void Write(std::string_view key, const std::optional<Row>& row, const std::string* observed);
  /// Binds `row` (none: delete) for `key` to the statement that writes it; the statement, or
  /// null with `bound` set to the failed bind's code.
  sqlite3_stmt* BindWrite(std::string_view key, const std::optional<Row>& row, int& bound);
  /// In a frame whose reads hold a read transaction, the bound `statement` joins it and COMMIT
  /// commits both, so that the file's locks are not let go and taken again for the write. False,
  /// with nothing written and the transaction ended, when it cannot (another program wrote since
  /// the frame's first read or holds the write lock, or the commit failed): the caller then
  /// writes on its own.
  bool WriteInReadTransaction(sqlite3_stmt* statement);
  /// Writes every held change in one transaction, waiting up to `busyMs` for a lock.
  bool FlushHeld(int busyMs);
  void StartHolding(std::string_view key, const std::string& reason);
  [[nodiscard]] std::optional<Row> Read(std::string_view key) const;
  void WarnKind(std::string_view key, int savedKind, Kind wanted) const;
  /// Ends the frame's read transaction, if one is open; before every write and checkpoint.
  void EndReadTransaction() const noexcept;
  /// After a checkpoint that copied the whole log: starts the log over with a commit that changes
  /// nothing, so that the header sync of a new log is paid now and not by the next write.
  void RestartLog();
  /// Counts the pages of the write-ahead log after each commit (in place of the automatic
  /// checkpoint, which would run inside the write).
  static int OnLogCommit(void* store, sqlite3* db, const char* name, int frames);

  std::string path_;
  std::string setAside_;
  bool readOnly_ = false;
  bool inMemory_ = false;
  SaveState state_ = SaveState::Saving;
  std::string saveProblem_;
  std::string openProblem_;
  bool fileDamaged_ = false;
  bool staleLog_ = false;  ///< opened without the newest changes in its write-ahead log
  std::map<std::string, std::optional<Row>, std::less<>> held_;
  bool heldClearsAll_ = false;  ///< a DeleteAll is held: the file's own values are gone
  std::chrono::steady_clock::time_point lastTry_{};
  std::string lastWriteError_;
  bool quitFlushFailed_ = false;  ///< the long try at quit failed: closing tries only briefly
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* dump_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  bool inFrame_ = false;
  mutable bool readOpen_ = false;  ///< the frame's read transaction is open
  int logFrames_ = 0;
  int logBase_ = 0;  ///< pages in the log that the main file already has (the log's restart)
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
