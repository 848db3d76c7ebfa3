#include "app/ScratchDataDir.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace App {
namespace {

/// What a run reads from a data folder: the progress store (its write-ahead log holds commits
/// not yet folded into the database) and the remote values a tester put beside it.
constexpr std::array<const char*, 3> PROGRESS_FILES = {"prefs.db", "prefs.db-wal",
                                                       "remote_config.json"};

}  // namespace

ScratchDataDir::ScratchDataDir(std::string_view purpose) {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  if (ec) {
    Engine::Log::Error("no temporary folder: {}", ec.message());
    return;
  }
  // mkdtemp picks a name nobody else holds and makes the folder private to this user.
  std::string name = (tmp / fmt::format("talvrix-{}-XXXXXX", purpose)).string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    Engine::Log::Error("cannot make a temporary folder in {}: {}", tmp.string(),
                       std::strerror(errno));
    return;
  }
  path_ = buffer.data();
}

ScratchDataDir::~ScratchDataDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  if (ec) Engine::Log::Warning("cannot remove the temporary folder {}: {}", path_, ec.message());
}

bool ScratchDataDir::CopyProgressFrom(const std::string& dataDir, std::string& error) const {
  if (path_.empty()) {
    error = "there is no temporary folder to copy into";
    return false;
  }
  for (const char* file : PROGRESS_FILES) {
    const std::filesystem::path from = std::filesystem::path(dataDir) / file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(from, ec)) continue;
    std::filesystem::copy_file(from, std::filesystem::path(path_) / file,
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      error = fmt::format("cannot copy {}: {}", from.string(), ec.message());
      return false;
    }
  }
  return true;
}

}  // namespace App
