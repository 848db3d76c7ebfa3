#include "engine/prefs/SqliteMemory.h"

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Each block starts with its usable size; 16 bytes keep the payload as aligned as malloc's.
constexpr std::size_t HEADER = 16;
// Blocks up to LARGEST bytes come in steps of STEP and are kept for reuse, at most KEPT of each
// size: a statement's cursor (about 460 bytes) and the other small blocks of a step or a commit.
constexpr std::size_t STEP = 64;
constexpr std::size_t LARGEST = 1024;
constexpr std::size_t CLASSES = LARGEST / STEP;
constexpr std::size_t KEPT = 64;

struct FreeBlock {
  FreeBlock* next = nullptr;
};

// SQLite may allocate from any thread; one lock is plenty for a store used a few times a frame.
// Constant-initialised and never destroyed in a way that matters: blocks freed during the
// process's exit still find it.
struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, CLASSES> free{};
  std::array<std::size_t, CLASSES> kept{};
};
constinit Pool g_pool;
constinit bool g_installed = false;

std::size_t Rounded(std::size_t n) noexcept {
  if (n <= LARGEST) return n <= STEP ? STEP : (n + STEP - 1) / STEP * STEP;
  return (n + 7) / 8 * 8;
}

std::size_t& UsableOf(void* payload) noexcept {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(payload) - HEADER);
}

void* Payload(void* block, std::size_t usable) noexcept {
  *static_cast<std::size_t*>(block) = usable;
  return static_cast<char*>(block) + HEADER;
}

void* Allocate(int n) {
  if (n <= 0) return nullptr;
  const std::size_t usable = Rounded(static_cast<std::size_t>(n));
  if (usable <= LARGEST) {
    const std::size_t c = usable / STEP - 1;
    const std::lock_guard<std::mutex> lock(g_pool.mutex);
    if (FreeBlock* block = g_pool.free[c]) {
      g_pool.free[c] = block->next;
      --g_pool.kept[c];
      return Payload(block, usable);
    }
  }
  void* block = std::malloc(HEADER + usable);
  return block != nullptr ? Payload(block, usable) : nullptr;
}

void Release(void* payload) {
  if (payload == nullptr) return;
  const std::size_t usable = UsableOf(payload);
  void* block = static_cast<char*>(payload) - HEADER;
  if (usable <= LARGEST) {
    const std::size_t c = usable / STEP - 1;
    const std::lock_guard<std::mutex> lock(g_pool.mutex);
    if (g_pool.kept[c] < KEPT) {
      auto* kept = static_cast<FreeBlock*>(block);
      kept->next = g_pool.free[c];
      g_pool.free[c] = kept;
      ++g_pool.kept[c];
      return;
    }
  }
  std::free(block);
}

int SizeOf(void* payload) {
  return payload != nullptr ? static_cast<int>(UsableOf(payload)) : 0;
}

void* Reallocate(void* payload, int n) {
  if (payload == nullptr) return Allocate(n);
  if (n <= 0) return nullptr;
  const std::size_t old = UsableOf(payload);
  const std::size_t usable = Rounded(static_cast<std::size_t>(n));
  if (usable == old) return payload;
  if (old > LARGEST && usable > LARGEST) {
    void* block = std::realloc(static_cast<char*>(payload) - HEADER, HEADER + usable);
    return block != nullptr ? Payload(block, usable) : nullptr;
  }
  void* moved = Allocate(n);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, payload, old < usable ? old : usable);
  Release(payload);
  return moved;
}

int Roundup(int n) {
  return n <= 0 ? n : static_cast<int>(Rounded(static_cast<std::size_t>(n)));
}

int Init(void*) {
  return SQLITE_OK;
}

void Shutdown(void*) {}

}  // namespace

bool SqliteMemory::Install() noexcept {
  static const bool installed = [] {
    if (SANITIZED) return false;
    static const sqlite3_mem_methods METHODS = {Allocate, Release, Reallocate, SizeOf,
                                                Roundup,  Init,    Shutdown,   nullptr};
    // Refused (SQLITE_MISUSE) once SQLite has started: it then keeps its own allocator.
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &METHODS) == SQLITE_OK;
  }();
  g_installed = installed;
  return installed;
}

bool SqliteMemory::Installed() noexcept {
  return g_installed;
}

}  // namespace Engine
