#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

class Object;

/// Shared between an object and every weak handle to it; `target` becomes null when the object
/// is freed. Reference counts are plain integers: everything runs on the main thread.
struct LifeBlock {
  Object* target = nullptr;
  std::uint32_t refs = 0;
};

LifeBlock* AcquireLifeBlock(Object* target);
void ReleaseLifeBlock(LifeBlock* block) noexcept;

/// Base of everything that lives in a World and can be pointed at by a `Ref`.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] LifeBlock* Life() const noexcept { return life_; }

 private:
  LifeBlock* life_ = nullptr;
};

/// Weak handle to an engine object: reads as none once the object has been destroyed (after the
/// end-of-frame flush that frees it). Never owns the object.
template <typename T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
  Ref(T* object) noexcept : block_(object ? object->Life() : nullptr) {  // NOLINT
    if (block_) ++block_->refs;
  }
  Ref(T& object) noexcept : Ref(&object) {}  // NOLINT
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : Ref(other.Get()) {}  // NOLINT
  Ref(const Ref& other) noexcept : block_(other.block_) {
    if (block_) ++block_->refs;
  }
  Ref(Ref&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  Ref& operator=(const Ref& other) noexcept {
    if (this != &other) {
      Reset();
      block_ = other.block_;
      if (block_) ++block_->refs;
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Reset();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~Ref() { Reset(); }

  void Reset() noexcept {
    if (block_) ReleaseLifeBlock(std::exchange(block_, nullptr));
  }

  /// The object, or null once it has been destroyed.
  [[nodiscard]] T* Get() const noexcept {
    return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr;
  }
  T* operator->() const noexcept { return Get(); }
  T& operator*() const noexcept { return *Get(); }
  explicit operator bool() const noexcept { return Get() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }

 private:
  LifeBlock* block_ = nullptr;
};

}  // namespace Engine
