#pragma once

#include <cstdint>

namespace Bench {

/// Heap allocations made by this process so far: every call of malloc, calloc, realloc and the
/// aligned allocators, whoever makes it (the C++ allocation functions, SQLite, the C library).
std::uint64_t Allocations() noexcept;
/// The share of Allocations() made through the global operator new.
std::uint64_t NewAllocations() noexcept;

}  // namespace Bench
