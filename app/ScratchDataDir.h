#pragma once

#include <string>
#include <string_view>

namespace App {

/// A data folder of its own under the system's temporary folder, made with a unique name when
/// constructed and removed with everything in it when destroyed. Headless runs that must not
/// touch the player's progress (`--play-level`, `report balance`) keep their saves and service
/// records here.
class ScratchDataDir {
 public:
  /// Makes `<tmp>/talvrix-<purpose>-XXXXXX`; Ok() tells whether that worked.
  explicit ScratchDataDir(std::string_view purpose);
  ~ScratchDataDir();
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;

  [[nodiscard]] bool Ok() const noexcept { return !path_.empty(); }
  /// The folder; empty when it could not be made.
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }

  /// Copies the saved progress of `dataDir` (prefs.db with its write-ahead log, and a
  /// remote_config.json override) into this folder, so a run starts from the player's progress
  /// without writing to it. A folder without saved progress copies nothing. False with the
  /// reason in `error` when a file that exists could not be copied.
  bool CopyProgressFrom(const std::string& dataDir, std::string& error) const;

 private:
  std::string path_;
};

}  // namespace App
