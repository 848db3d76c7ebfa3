#pragma once

#include <cstdint>

namespace Bench {

/// Heap allocations made by this process so far (global operator new is counted).
std::uint64_t Allocations() noexcept;

}  // namespace Bench
