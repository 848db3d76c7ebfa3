#pragma once

#include <cstdint>
#include <utility>

namespace Engine {

/// Counts the Worlds made so far; class-wide values compare against it to start fresh.
std::uint64_t WorldGeneration() noexcept;

/// A class-wide (static) value that lives for one World: the first read in a new World resets it
/// to its initial value, so each test sees the state of a fresh process.
template <typename T>
class ClassWide {
 public:
  ClassWide() = default;
  explicit ClassWide(T initial) : initial_(initial), value_(std::move(initial)) {}

  T& Get() {
    if (generation_ != WorldGeneration()) {
      value_ = initial_;
      generation_ = WorldGeneration();
    }
    return value_;
  }
  ClassWide& operator=(T value) {
    Get() = std::move(value);
    return *this;
  }
  T* operator->() { return &Get(); }
  operator T&() { return Get(); }  // NOLINT(google-explicit-constructor)

 private:
  T initial_{};
  T value_{};
  std::uint64_t generation_ = 0;
};

}  // namespace Engine
