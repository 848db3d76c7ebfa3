#include "sdk/RecordLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "sdk/Settings.h"

namespace Sdk {
namespace {

using OrderedJson = nlohmann::ordered_json;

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

bool FromLine(const std::string& text, Record& out) {
  const OrderedJson j = OrderedJson::parse(text, nullptr, false);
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
  if (dataDir.empty()) return;
  const std::filesystem::path path = std::filesystem::path(dataDir) / fileName_;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    openFailed_ = true;
    Engine::Log::Error("{}: cannot be opened for appending ({}); records are kept in memory only",
                       path.string(), std::strerror(errno));
    return;
  }
  // A file cut off in the middle of a line (a crash of an older writer, a hand edit) would glue
  // our first record onto that broken tail and lose both; start on a fresh line instead.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') WriteAll(fd, "\n", 1);
  }
  fd_ = fd;
  path_ = path.string();
}

const Record& RecordLog::Append(std::string_view name, std::vector<Param> params) {
  Record r;
  if (Engine::World::HasCurrent()) {
    r.t = Engine::Time::realtimeSinceStartup();
    r.frame = Engine::Time::frameCount();
  }
  r.name = std::string(name);
  r.params = std::move(params);
  records_.push_back(std::move(r));
  const Record& record = records_.back();

  const std::string& dataDir = Settings::Current().dataDir;
  if (dataDir != openedDir_ || (fd_ < 0 && !openFailed_ && !dataDir.empty())) Open(dataDir);
  if (fd_ < 0) {
    if (!dataDir.empty()) ++failedWrites_;
    return record;
  }
  const std::string line = ToLine(record);
  if (!WriteAll(fd_, line.data(), line.size())) {
    ++failedWrites_;
    if (!writeErrorLogged_) {
      writeErrorLogged_ = true;
      Engine::Log::Error("{}: write failed ({}); records are kept in memory only", path_,
                         std::strerror(errno));
    }
  }
  return record;
}

RecordFile ReadRecords(const std::string& path) {
  RecordFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  file.opened = true;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    Record r;
    if (FromLine(line, r)) {
      file.records.push_back(std::move(r));
    } else {
      ++file.damagedLines;
    }
  }
  if (file.damagedLines > 0) {
    Engine::Log::Warning("{}: {} damaged line(s) skipped", path, file.damagedLines);
  }
  return file;
}

}  // namespace Sdk
