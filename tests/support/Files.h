#pragma once

// Whole-file reads and writes for tests that prepare or inspect files on disk.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace TestSupport {

/// Every byte of `path`; empty when it cannot be opened.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Replaces `path` with `bytes`, creating its folder first when it is missing.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Bytes in the write-ahead log beside the SQLite file `path`; 0 when there is none.
inline std::uintmax_t WalSize(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path + "-wal", ec);
  return ec ? 0 : size;
}

}  // namespace TestSupport
