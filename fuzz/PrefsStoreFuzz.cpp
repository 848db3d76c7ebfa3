// Feeds arbitrary bytes to the preferences store as the file prefs.db it opens at start-up. The
// first byte picks the shape: the bytes as the whole file, or as byte patches over a real save
// (which reaches far deeper into SQLite's page reading), or as a write-ahead log beside one.
// Whatever the file holds, the store opens it, sets it aside exactly as it was, or falls back to
// memory with a message; a read-only store never changes a byte or adds a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/prefs/PrefsStore.h"

#include "fuzz/FuzzDocument.h"

namespace {

using Engine::PrefsStore;

std::string dir;
std::string save;  // a real save, checkpointed: every value in the main file

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::size_t FileCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
    ++count;
  return count;
}

void Fail(const char* what) {
  std::fprintf(stderr, "prefs store fuzz: %s\n", what);
  __builtin_trap();
}

// The reads and writes a game makes; none may crash, whatever the store opened.
void Play(PrefsStore& store) {
  (void)store.GetInt("CURRENT_LEVEL_TALVRIX", 1);
  (void)store.GetFloat("UNLOCKED_GUN_TALVRIX_1_1_PROGRESS");
  (void)store.GetString("sequence");
  (void)store.HasKey("money");
  (void)store.Dump();
  store.SetInt("CURRENT_LEVEL_TALVRIX", 2);
  store.SetString("sequence", "3_1_2");
  store.DeleteKey("money");
  if (store.GetInt("CURRENT_LEVEL_TALVRIX", 1) != 2) Fail("a value written does not read back");
  store.RetryPending();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  // Memory-backed where there is such a folder: SQLite's syncs would set the pace on a disk.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  dir = (base / ("talvrix-prefs-fuzz-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });
  {
    PrefsStore store(dir + "/seed.db");
    store.SetInt("CURRENT_LEVEL_TALVRIX", 4);
    store.SetInt("money", 1753);
    store.SetFloat("UNLOCKED_GUN_TALVRIX_1_1_PROGRESS", 0.5f);
    for (int i = 0; i < 40; ++i)
      store.SetString("key" + std::to_string(i), std::string(static_cast<std::size_t>(i * 7), 'v'));
    store.Checkpoint();
  }
  save = ReadFile(dir + "/seed.db");
  std::filesystem::remove(dir + "/seed.db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  const std::string path = dir + "/prefs.db";
  const std::string input = Fuzz::Text(data, size);
  const int shape = size > 0 ? data[0] % 3 : 0;
  const std::string rest = size > 0 ? input.substr(1) : input;
  std::string file = rest;
  if (shape == 1) {
    // Three bytes a patch: a little-endian offset into the save, then the byte to put there.
    file = save;
    for (std::size_t i = 0; i + 3 <= rest.size(); i += 3) {
      const std::size_t at =
          (static_cast<std::uint8_t>(rest[i]) |
           static_cast<std::size_t>(static_cast<std::uint8_t>(rest[i + 1])) << 8);
      file[at % file.size()] = rest[i + 2];
    }
  } else if (shape == 2) {
    file = save;
    WriteFile(path + "-wal", rest);
  }
  WriteFile(path, file);
  const std::size_t filesBefore = FileCount();

  {
    PrefsStore::OpenOptions readOnly;
    readOnly.readOnly = true;
    PrefsStore looker(path, readOnly);
    if (looker.OpenProblem().empty()) (void)looker.Dump();
    if (looker.FileDamaged() && looker.OpenProblem().empty()) Fail("damaged without a reason");
    if (!looker.SetAsidePath().empty()) Fail("a read-only store set the file aside");
  }
  if (ReadFile(path) != file) Fail("a read-only store changed the file");
  if (FileCount() != filesBefore) Fail("a read-only store added or removed a file");

  PrefsStore store(path);
  if (!store.SetAsidePath().empty()) {
    if (ReadFile(store.SetAsidePath()) != file) Fail("the file set aside is not the file found");
  } else if (store.State() != PrefsStore::SaveState::Saving && store.SaveProblem().empty()) {
    Fail("the store cannot save and says nothing");
  }
  Play(store);
  return 0;
}
