#include "sdk/RecordLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/DamagedFile.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "sdk/Settings.h"

namespace Sdk {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Room for the line of a typical event from the start: the first one of play needs no more.
constexpr std::size_t LINE_BYTES = 512;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The line as the JSON library writes it: every record that the plain writer below cannot take.
std::string ToLine(const Record& r) {
  OrderedJson params = OrderedJson::object();
  for (const Param& p : r.params) {
    std::visit([&](const auto& v) { params[p.key] = v; }, p.value);
  }
  OrderedJson line = OrderedJson::object();
  line["t"] = r.t;
  line["frame"] = r.frame;
  line["name"] = r.name;
  line["params"] = std::move(params);
  // Names and values come from game code and remote documents; bad UTF-8 must not throw here.
  return line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

// Printable ASCII without a quote or a backslash: the JSON library writes such a text as it is.
bool IsPlain(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7F && c != '"' && c != '\\';
  });
}

void PutText(std::string& out, std::string_view text) {
  out += '"';
  out += text;
  out += '"';
}

void PutInteger(std::string& out, std::int64_t value) {
  std::array<char, 24> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

// The JSON library's own float writer (shortest round trip, ".0" on whole numbers), so that a
// line reads byte for byte as it did when the library wrote it.
void PutFloat(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  std::array<char, 64> digits{};
  char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), end);
}

// Writes `r` into `out` (cleared first) byte for byte as ToLine does, without a heap allocation
// once `out` has room: the record of every frame-time event goes this way. False, with `out` left
// unspecified, for a record with a text that needs escaping or a key given twice.
bool PutLine(const Record& r, std::string& out) {
  if (!IsPlain(r.name)) return false;
  for (std::size_t i = 0; i < r.params.size(); ++i) {
    const Param& p = r.params[i];
    if (!IsPlain(p.key)) return false;
    if (const auto* text = std::get_if<std::string>(&p.value); text && !IsPlain(*text))
      return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (r.params[j].key == p.key) return false;
    }
  }
  out.clear();
  out += "{\"t\":";
  PutFloat(out, r.t);
  out += ",\"frame\":";
  PutInteger(out, r.frame);
  out += ",\"name\":";
  PutText(out, r.name);
  out += ",\"params\":{";
  for (std::size_t i = 0; i < r.params.size(); ++i) {
    const Param& p = r.params[i];
    if (i > 0) out += ',';
    PutText(out, p.key);
    out += ':';
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      PutText(out, *text);
    } else if (const auto* integer = std::get_if<std::int64_t>(&p.value)) {
      PutInteger(out, *integer);
    } else {
      PutFloat(out, std::get<double>(p.value));
    }
  }
  out += "}}\n";
  return true;
}

bool FromLine(std::string_view text, Record& out) {
  const OrderedJson j = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto t = j.find("t");
  auto frame = j.find("frame");
  auto name = j.find("name");
  auto params = j.find("params");
  if (t == j.end() || !t->is_number() || frame == j.end() || !frame->is_number_integer() ||
      name == j.end() || !name->is_string() || (params != j.end() && !params->is_object())) {
    return false;
  }
  out.t = t->get<double>();
  out.frame = frame->get<std::int64_t>();
  out.name = name->get<std::string>();
  out.params.clear();
  if (params == j.end()) return true;
  for (const auto& [key, value] : params->items()) {
    if (value.is_string()) {
      out.params.push_back({key, value.get<std::string>()});
    } else if (value.is_number_integer()) {
      out.params.push_back({key, value.get<std::int64_t>()});
    } else if (value.is_number()) {
      out.params.push_back({key, value.get<double>()});
    } else {
      out.params.push_back({key, value.dump()});
    }
  }
  return true;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// What an append cut off by a crash leaves: the start of a record line, plain text with no line
// end. Binary junk or stray text is damage instead.
bool IsCutRecord(std::string_view tail) {
  if (tail.empty() || tail.front() != '{') return false;
  for (const char c : tail) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t') return false;
  }
  return true;
}

// What opening found in an existing file.
struct LogCheck {
  /// Why the file is damaged; empty when it is sound.
  std::string damage;
  /// A half-written last record starts at this offset (-1: none).
  off_t cutAt = -1;
  /// The last record is whole but its line end is missing.
  bool missingLineEnd = false;
};

LogCheck CheckFile(int fd, off_t size) {
  LogCheck check;
  const off_t from = size > static_cast<off_t>(RecordLog::CHECK_BYTES)
                         ? size - static_cast<off_t>(RecordLog::CHECK_BYTES)
                         : 0;
  std::string text(static_cast<std::size_t>(size - from), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        ::pread(fd, text.data() + got, text.size() - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);

  std::size_t pos = 0;
  if (from > 0) {
    // The window starts inside some line: the check starts at the next one.
    pos = text.find('\n');
    if (pos == std::string::npos) {
      check.damage = fmt::format("no line end in its last {} bytes", text.size());
      return check;
    }
    ++pos;
  }
  int lineNumber = 0;
  // Line numbers count from the start of the file only when the whole file is read.
  const auto where = [from, &lineNumber](std::size_t at) {
    return from == 0 ? fmt::format("line {}", lineNumber)
                     : fmt::format("the line at byte {}", from + static_cast<off_t>(at));
  };
  Record record;
  while (pos < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', pos);
    const std::string_view line(text.data() + pos,
                                (end == std::string::npos ? text.size() : end) - pos);
    if (end == std::string::npos) {
      if (FromLine(line, record)) {
        check.missingLineEnd = true;
      } else if (IsCutRecord(line)) {
        check.cutAt = from + static_cast<off_t>(pos);
      } else if (!IsBlank(line)) {
        check.damage = fmt::format("{} is not a record", where(pos));
      }
      return check;
    }
    if (!IsBlank(line) && !FromLine(line, record)) {
      check.damage = fmt::format("{} is not a record", where(pos));
      return check;
    }
    pos = end + 1;
  }
  return check;
}

// Renames a damaged file to `<path>.damaged-<stamp>[-n]`, the naming of the preferences store;
// answers the new name, or empty with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
  std::string target = Engine::DamagedFileName(path, [](const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(name, ec);
  });
  std::error_code ec;
  std::filesystem::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return target;
}

// A named pipe, device or folder in the log's place is refused before anything is written to
// or read from it: a pipe would take records until its buffer fills and then block the game.
Engine::OpenedFile OpenForAppend(const std::string& path) {
  return Engine::OpenRegularFile(path, Engine::FileAccess::Append);
}

void LogInMemoryOnly(const Engine::OpenedFile& file) {
  Engine::Log::Error("{}; records are kept in memory only", file.error);
}

}  // namespace

const ParamValue* FindParam(const std::vector<Param>& params, std::string_view key) {
  for (const Param& p : params) {
    if (p.key == key) return &p.value;
  }
  return nullptr;
}

RecordLog::RecordLog(std::string fileName) : fileName_(std::move(fileName)) {}

RecordLog::~RecordLog() {
  Close();
}

void RecordLog::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

void RecordLog::Open(const std::string& dataDir) {
  Close();
  openedDir_ = dataDir;
  openFailed_ = false;
  setAside_.clear();
  if (dataDir.empty()) return;
  const std::string path = (std::filesystem::path(dataDir) / fileName_).string();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const Engine::OpenedFile file = OpenForAppend(path);
  if (file.fd < 0) {
    // Not retried in this run; a pipe in the log's place is no damaged content, so it is left
    // where it is.
    openFailed_ = true;
    LogInMemoryOnly(file);
    return;
  }
  fd_ = Settle(file.fd, path);
  if (fd_ < 0) {
    openFailed_ = true;
    return;
  }
  path_ = path;
}

int RecordLog::Settle(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size == 0) return fd;
  const LogCheck check = CheckFile(fd, st.st_size);
  if (check.missingLineEnd) {
    WriteAll(fd, "\n", 1);
    return fd;
  }
  if (check.cutAt >= 0) {
    if (::ftruncate(fd, check.cutAt) == 0) {
      Engine::Log::Warning("{}: dropped a half-written last line ({} bytes) left by a crash", path,
                           st.st_size - check.cutAt);
    } else {
      // The fragment stays as one unreadable line; our records start on a line of their own.
      Engine::Log::Warning("{}: a half-written last line could not be dropped ({})", path,
                           std::strerror(errno));
      WriteAll(fd, "\n", 1);
    }
    return fd;
  }
  if (check.damage.empty()) return fd;

  ::close(fd);
  std::string moveError;
  setAside_ = MoveAside(path, moveError);
  if (setAside_.empty()) {
    // Readers skip the damaged lines, so appending to it still loses no record.
    Engine::Log::Error("{}: damaged ({}) and could not be moved aside ({}); appending to it", path,
                       check.damage, moveError);
  } else {
    Engine::Log::Error("{}: damaged ({}); moved it to {} and started a fresh one", path,
                       check.damage, setAside_);
  }
  const Engine::OpenedFile reopened = OpenForAppend(path);
  if (reopened.fd < 0) {
    LogInMemoryOnly(reopened);
    return -1;
  }
  const int fresh = reopened.fd;
  if (setAside_.empty()) {
    char last = '\n';
    if (::fstat(fresh, &st) == 0 && st.st_size > 0 &&
        ::pread(fresh, &last, 1, st.st_size - 1) == 1 && last != '\n') {
      WriteAll(fresh, "\n", 1);
    }
  }
  return fresh;
}

const Record& RecordLog::Append(std::string_view name, std::vector<Param> params) {
  Record r;
  if (Engine::World::HasCurrent()) {
    r.t = Engine::Time::realtimeSinceStartup();
    r.frame = Engine::Time::frameCount();
  }
  r.name = std::string(name);
  r.params = std::move(params);
  // Room for a long session's records up front, so that an event in play finds it.
  if (records_.capacity() == 0) {
    records_.reserve(KEPT_RECORDS);
    written_.reserve(KEPT_RECORDS);
    line_.reserve(LINE_BYTES);
  }
  records_.push_back(std::move(r));
  written_.push_back(false);
  const Record& record = records_.back();

  const std::string& dataDir = Settings::Current().dataDir;
  if (dataDir != openedDir_ || (fd_ < 0 && !openFailed_ && !dataDir.empty())) Open(dataDir);
  if (fd_ < 0) {
    if (!dataDir.empty()) ++failedWrites_;
    return record;
  }
  if (!PutLine(record, line_)) line_ = ToLine(record);
  if (!WriteAll(fd_, line_.data(), line_.size())) {
    ++failedWrites_;
    if (!writeErrorLogged_) {
      writeErrorLogged_ = true;
      Engine::Log::Error("{}: write failed ({}); records are kept in memory only", path_,
                         std::strerror(errno));
    }
    return record;
  }
  written_.back() = true;
  if (++writtenKept_ >= 2 * KEPT_WRITTEN) ForgetOldWritten();
  return records_.back();
}

void RecordLog::ForgetOldWritten() {
  // The oldest written records go until KEPT_WRITTEN are left; the others stay, in order.
  std::size_t drop = writtenKept_ - KEPT_WRITTEN;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (drop > 0 && written_[i]) {
      --drop;
      continue;
    }
    if (kept != i) {
      records_[kept] = std::move(records_[i]);
      written_[kept] = written_[i];
    }
    ++kept;
  }
  records_.resize(kept);
  written_.resize(kept);
  writtenKept_ = KEPT_WRITTEN;
}

RecordFile ReadRecords(const std::string& path) {
  RecordFile file;
  const Engine::OpenedFile opened = Engine::OpenRegularFile(path, Engine::FileAccess::Read);
  if (opened.fd < 0) {
    if (opened.notRegular) Engine::Log::Error("{}; no records read", opened.error);
    return file;
  }
  file.opened = true;
  std::string text;
  std::array<char, 64 * 1024> piece{};
  for (;;) {
    const ssize_t n = ::read(opened.fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(piece.data(), static_cast<std::size_t>(n));
  }
  ::close(opened.fd);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (IsBlank(line)) continue;
    Record r;
    if (FromLine(line, r)) {
      file.records.push_back(std::move(r));
    } else {
      ++file.damagedLines;
    }
  }
  if (file.damagedLines > 0) {
    Engine::Log::Warning("{}: {} damaged line(s) skipped", Engine::Log::Escaped(path),
                         file.damagedLines);
  }
  return file;
}

}  // namespace Sdk
