/*
 * Holds a callable of unknown type by building it inside a fixed buffer and pairing it with two
 * captureless lambdas that still know the type: one calls it, the other destroys or relocates it.
 * The converting constructor sets both function pointers, and Reset or a move clears both, so they
 * are either both null (empty) or both match what the buffer holds.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <typename Signature, std::size_t Capacity = 48>
class Callback;

/// A callable stored in place (no heap): lambdas capturing up to `Capacity` bytes. Tweens,
/// delayed actions and SDK results keep their callbacks in these so steady play allocates nothing.
template <typename R, typename... Args, std::size_t Capacity>
class Callback<R(Args...), Capacity> {
 public:
  Callback() noexcept = default;
  Callback(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

  // The constraint keeps copies and moves of a Callback away from this constructor.
  template <typename F>
  requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F&, Args...>)
      // NOLINTNEXTLINE(google-explicit-constructor,bugprone-forwarding-reference-overload)
      Callback(F&& f) {
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= Capacity, "callback captures too much; capture less or a pointer");
    static_assert(alignof(Fn) <= alignof(std::max_align_t));
    // MoveFrom is noexcept and relocates through this constructor, so a throwing move would
    // terminate the program.
    static_assert(std::is_nothrow_move_constructible_v<Fn>);
    new (storage_) Fn(std::forward<F>(f));
    invoke_ = [](void* s, Args... args) -> R {
      return (*static_cast<Fn*>(s))(std::forward<Args>(args)...);
    };
    // With destroyOnly, dst is the object to destroy and src is unused. Otherwise src is moved
    // into raw storage at dst and then destroyed, so no live object stays behind.
    manage_ = [](void* dst, void* src, bool destroyOnly) noexcept {
      if (destroyOnly) {
        static_cast<Fn*>(dst)->~Fn();
      } else {
        new (dst) Fn(std::move(*static_cast<Fn*>(src)));
        static_cast<Fn*>(src)->~Fn();
      }
    };
  }

  Callback(Callback&& other) noexcept { MoveFrom(other); }
  Callback& operator=(Callback&& other) noexcept {
    // Without this test a self-move would destroy the callable before taking it.
    if (this != &other) {
      Reset();
      MoveFrom(other);
    }
    return *this;
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;
  ~Callback() { Reset(); }

  void Reset() noexcept {
    if (manage_) manage_(storage_, nullptr, true);
    invoke_ = nullptr;
    manage_ = nullptr;
  }
  explicit operator bool() const noexcept { return invoke_ != nullptr; }
  R operator()(Args... args) const {
    // Needs a non-empty Callback: invoke_ is not tested here. The cast lets a const Callback run a
    // callable that changes its own captures.
    return invoke_(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
  }

 private:
  void MoveFrom(Callback& other) noexcept {
    if (other.manage_) other.manage_(storage_, other.storage_, false);
    // Leaves other empty, so its destructor does not destroy the relocated callable again.
    invoke_ = std::exchange(other.invoke_, nullptr);
    manage_ = std::exchange(other.manage_, nullptr);
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity] = {};
  R (*invoke_)(void*, Args...) = nullptr;
  void (*manage_)(void*, void*, bool) noexcept = nullptr;
};

}  // namespace Engine
