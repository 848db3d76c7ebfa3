// Feeds arbitrary bytes to the event-log check as a file left by an earlier run: the first byte
// says how many sound records come before the rest, so that damage and cut-off records are met
// after good ones too. Opening the log through its first append must keep the file (as it was, or
// with a half-written last record dropped and a warning), or set it aside whole with one error;
// in every case the new record is the last one a reader finds.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/FuzzDocument.h"
#include "sdk/RecordLog.h"
#include "sdk/Settings.h"

namespace {

std::string g_dir;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "event log: %s\n", what);
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/talvrix-event-log-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fault("no scratch folder");
  g_dir = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g_dir, ec))
    std::filesystem::remove(entry.path(), ec);

  std::string before;
  const int soundRecords = size > 0 ? data[0] % 4 : 0;
  for (int i = 0; i < soundRecords; ++i)
    before += "{\"t\":0.5,\"frame\":" + std::to_string(i) + ",\"name\":\"old\",\"params\":{}}\n";
  if (size > 1) before += Fuzz::Text(data + 1, size - 1);
  const std::string path = g_dir + "/events-analytics.jsonl";
  std::ofstream(path, std::ios::binary) << before;

  Sdk::Settings::Current().dataDir = g_dir;
  const int errors = Engine::Log::ErrorCount();
  const int warnings = Engine::Log::WarningCount();
  std::string aside;
  {
    Sdk::RecordLog log("events-analytics.jsonl");
    log.Append("next", {{"n", std::int64_t{1}}});
    if (log.Path() != path || log.FailedWrites() != 0) Fault("the record did not reach the file");
    aside = log.SetAsidePath();
  }
  const Sdk::RecordFile after = Sdk::ReadRecords(path);
  if (after.records.empty() || after.records.back().name != "next") Fault("the new record is lost");
  if (!aside.empty()) {
    if (Engine::Log::ErrorCount() != errors + 1) Fault("set aside without one error");
    if (ReadAll(aside) != before) Fault("the file set aside is not the file found");
    if (after.records.size() != 1 || after.damagedLines != 0) Fault("the fresh file is not fresh");
    return 0;
  }
  if (Engine::Log::ErrorCount() != errors) Fault("an error without setting the file aside");
  // Kept: every earlier line a reader finds is a record, and no record of the file was lost.
  if (after.damagedLines != 0) Fault("a kept file has damaged lines");
  const std::string now = ReadAll(path);
  if (Engine::Log::WarningCount() == warnings) {
    if (now.rfind(before, 0) != 0) Fault("a sound file was changed");
  } else {
    // Only the unfinished last line went: the file is what it was up to that line, then ours.
    const std::size_t ours = now.rfind('\n', now.size() - 2) + 1;
    const std::string kept = now.substr(0, ours);
    if (before.rfind(kept, 0) != 0 || before.find('\n', kept.size()) != std::string::npos) {
      Fault("dropping the half-written record took more than that record");
    }
  }
  return 0;
}
