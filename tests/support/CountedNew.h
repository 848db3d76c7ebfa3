#pragma once
// A count of the global operator new, for tests that a path makes no heap allocation. The
// counting replacements of operator new and delete are definitions: exactly one source file of a
// test program defines TALVRIX_DEFINE_COUNTED_NEW before including this header; the others
// include it plainly. The C library's malloc is left as it is (SQLite's blocks are not counted).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace TestSupport {

inline std::atomic<std::uint64_t> g_newCalls{0};

/// Calls of the global operator new (any form) made by this program so far, on any thread.
inline std::uint64_t NewCalls() noexcept {
  return g_newCalls.load(std::memory_order_relaxed);
}

/// Calls of operator new made by `body`.
template <typename F>
std::uint64_t NewCallsIn(F&& body) {
  const std::uint64_t before = NewCalls();
  body();
  return NewCalls() - before;
}

}  // namespace TestSupport

#ifdef TALVRIX_DEFINE_COUNTED_NEW
// Kept out of line: inlined into the file that defines them, free() after new() draws warnings.
[[gnu::noinline]] void* operator new(std::size_t size) {
  TestSupport::g_newCalls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
  return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  TestSupport::g_newCalls.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
  TestSupport::g_newCalls.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
#endif
