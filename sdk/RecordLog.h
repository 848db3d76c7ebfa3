#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Sdk {

/// A parameter value of an event or record.
using ParamValue = std::variant<std::string, std::int64_t, double>;

/// One named parameter; lists of them keep their order.
struct Param {
  std::string key;
  ParamValue value;

  friend bool operator==(const Param&, const Param&) = default;
};

/// One durable record: what a stand-in sent, when.
struct Record {
  /// Real seconds since the World started.
  double t = 0.0;
  std::int64_t frame = 0;
  std::string name;
  std::vector<Param> params;
};

/// The value of `key` in `params`, or null.
[[nodiscard]] const ParamValue* FindParam(const std::vector<Param>& params, std::string_view key);

/// An append-only file of records, one JSON object a line:
/// {"t": real seconds, "frame": n, "name": "...", "params": {...}}. Each Append writes its
/// whole line to the OS before returning, so a crash of the game loses none. The file is
/// `<Settings::Current().dataDir>/<fileName>`; with no data folder, or when the file cannot be
/// opened or is not a regular file (a named pipe, device or folder in its place: logged once as
/// an error and left where it is), records are kept in memory only for the rest of the run.
///
/// An existing file is checked when the first Append opens it (its last CHECK_BYTES): a line
/// that is not a record, or a last line that is neither a record nor the start of one, makes it
/// damaged; it is renamed to `<file>.damaged-<local time>[-n]` with one error line and a fresh
/// file is started. A half-written last record (a crash in the middle of an append) is dropped
/// with a warning and the file goes on.
class RecordLog {
 public:
  /// Bytes at the end of an existing file checked on opening; damage further back is left to
  /// readers, which skip it.
  static constexpr std::size_t CHECK_BYTES = std::size_t{4} << 20;
  /// Records kept in memory before the list first has to grow: written ones are forgotten past
  /// twice KEPT_WRITTEN, so only a long stretch without a file grows it.
  static constexpr std::size_t KEPT_RECORDS = 256;

  explicit RecordLog(std::string fileName);
  ~RecordLog();
  RecordLog(const RecordLog&) = delete;
  RecordLog& operator=(const RecordLog&) = delete;

  /// Stamps the record with the current frame and real time, keeps it and appends it. The
  /// record answered lives until the next Append.
  const Record& Append(std::string_view name, std::vector<Param> params);

  /// Of the records a file took, the latest this many are kept in memory (a long run keeps
  /// its records in its files, not in memory); those no file took are all kept.
  static constexpr std::size_t KEPT_WRITTEN = 16;

  /// What this World appended, oldest first, less the written records older than the latest
  /// KEPT_WRITTEN (test hook).
  [[nodiscard]] const std::vector<Record>& Records() const noexcept { return records_; }
  /// The file written to, empty while none is open.
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  /// Appends that failed to reach the file.
  [[nodiscard]] int FailedWrites() const noexcept { return failedWrites_; }
  /// Where a damaged file found on opening was moved to, or empty.
  [[nodiscard]] const std::string& SetAsidePath() const noexcept { return setAside_; }

 private:
  void Open(const std::string& dataDir);
  /// Checks the file just opened as `fd` and repairs or replaces it; answers the descriptor to
  /// append to (-1 with the error logged when none is left).
  int Settle(int fd, const std::string& path);
  void Close();
  /// Drops the written records older than the latest KEPT_WRITTEN.
  void ForgetOldWritten();

  std::string fileName_;
  std::string openedDir_;
  std::string path_;
  std::string setAside_;
  int fd_ = -1;
  bool openFailed_ = false;
  bool writeErrorLogged_ = false;
  int failedWrites_ = 0;
  std::vector<Record> records_;
  /// Whether each of records_ reached the file, and how many did.
  std::vector<bool> written_;
  std::size_t writtenKept_ = 0;
  /// The line being written, kept between appends so that its buffer is reused.
  std::string line_;
};

/// What ReadRecords found in a file.
struct RecordFile {
  std::vector<Record> records;
  /// Lines that were not a record (skipped; logged once as a warning).
  int damagedLines = 0;
  bool opened = false;
};

/// Reads a file written by RecordLog; damaged lines are skipped and counted. Anything but a
/// regular file is refused with an error and not opened.
[[nodiscard]] RecordFile ReadRecords(const std::string& path);

}  // namespace Sdk
