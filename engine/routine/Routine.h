#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"

namespace Engine {

class Component;
class GameObject;
class RoutineScheduler;

/// Identifies a started routine; stays valid (and reads as not running) after it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(std::uint32_t slot, std::uint32_t generation)
      : slot_(slot), generation_(generation) {}
  [[nodiscard]] bool IsRunning() const;
  [[nodiscard]] bool IsValid() const noexcept { return generation_ != 0; }
  [[nodiscard]] std::uint32_t Slot() const noexcept { return slot_; }
  [[nodiscard]] std::uint32_t Generation() const noexcept { return generation_; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

/// Awaitables of a routine. Scaled waits stand still while the time scale is 0.
struct Seconds {
  float seconds;  ///< seconds of scaled game time
};
struct RealSeconds {
  float seconds;  ///< seconds of real time
};
struct NextFrame {};
/// Resumes after this frame has been rendered (the same frame when awaited before that).
struct EndOfFrame {};
/// Resumes in the first routine phase in which the condition holds (tested once per frame).
struct Until {
  template <typename F>
  requires std::is_invocable_r_v<bool, F&> Until(F f)
      : condition(std::move(f)) {  // NOLINT(google-explicit-constructor)
    // g++ 12 destroys the temporaries of a co_await expression twice; a condition that owns
    // nothing (pointers, references, plain values) is immune to that.
    static_assert(std::is_trivially_destructible_v<F>,
                  "capture only pointers, references or plain values in an Until condition");
  }
  Callback<bool()> condition;
};

/// A timed routine: a C++20 coroutine started on a component with `StartCoroutine`. Its first
/// step runs at once; it then resumes at frame boundaries as its awaits say. Awaiting another
/// Routine starts it on the same component and resumes when it ends; awaiting a RoutineHandle
/// waits for that routine to end.
class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Routine get_return_object() noexcept {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    struct Awaiter {
      int kind;
      double value;
      promise_type* promise;
      bool await_ready() const noexcept { return false; }
      inline void await_suspend(std::coroutine_handle<>) const noexcept;
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(Seconds s) noexcept { return {0, s.seconds, this}; }
    Awaiter await_transform(RealSeconds s) noexcept { return {1, s.seconds, this}; }
    /// Every resume starts out as waiting for the next frame (see RoutineScheduler::Resume), so
    /// the most common await, the next frame, has nothing left to record.
    struct FrameAwaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    FrameAwaiter await_transform(NextFrame) noexcept { return {}; }
    Awaiter await_transform(EndOfFrame) noexcept { return {3, 0.0, this}; }
    struct UntilAwaiter {
      Callback<bool()> condition;
      promise_type* promise;
      bool await_ready() const { return condition(); }
      void await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() const noexcept {}
    };
    UntilAwaiter await_transform(Until u) noexcept { return {std::move(u.condition), this}; }
    struct JoinAwaiter {
      RoutineHandle target;
      promise_type* promise;
      bool await_ready() const { return !target.IsRunning(); }
      void await_suspend(std::coroutine_handle<>) const noexcept;
      void await_resume() const noexcept {}
    };
    JoinAwaiter await_transform(RoutineHandle h) noexcept { return {h, this}; }
    JoinAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  [[nodiscard]] std::coroutine_handle<promise_type> Release() noexcept {
    return std::exchange(handle_, nullptr);
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) noexcept : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

/// Runs the routines of one World.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `routine` on `owner` and runs its first step; an inactive owner is refused.
  RoutineHandle Start(Component& owner, Routine routine, std::string_view name = {});
  void Stop(const RoutineHandle& handle);
  void StopNamed(const Component& owner, std::string_view name);
  void StopAllOf(const Component& owner);
  void StopAllOf(const GameObject& owner);
  void StopAll();
  [[nodiscard]] bool IsRunning(const RoutineHandle& handle) const noexcept;
  [[nodiscard]] std::size_t RunningCount() const noexcept { return active_.size(); }

  /// Frame phase after Update: routines waiting on time, a frame, a condition or a routine.
  void ResumeWaiting();
  /// Frame phase after rendering.
  void ResumeEndOfFrame();

  /// Where the frame's clock values live (the World's time state); set once by the World.
  void BindClock(const std::int64_t* frameCount, const double* scaledTime,
                 const double* unscaledTime) noexcept {
    frameCount_ = frameCount;
    scaledTime_ = scaledTime;
    unscaledTime_ = unscaledTime;
  }

  // Used by the awaiters.
  void WaitSeconds(std::uint32_t slot, double seconds, bool real) noexcept {
    Record& r = records_[slot];
    r.wait = real ? Wait::Real : Wait::Scaled;
    r.frame = *frameCount_;
    r.until = (real ? *unscaledTime_ : *scaledTime_) + seconds;
  }
  void WaitEndOfFrame(std::uint32_t slot);
  void WaitUntil(std::uint32_t slot, Callback<bool()> condition);
  void WaitRoutine(std::uint32_t slot, RoutineHandle target);
  RoutineHandle StartChild(std::uint32_t parentSlot, Routine child);
  void Fail(std::uint32_t slot) noexcept;

 private:
  enum class Wait : std::uint8_t { None, Scaled, Real, Frame, EndOfFrame, Condition, Join };
  // What the resume loop reads every frame, kept small and contiguous.
  struct Record {
    std::coroutine_handle<Routine::promise_type> handle;
    std::int64_t frame = 0;
    double until = 0.0;
    Wait wait = Wait::None;
    bool running = false;
    bool stopRequested = false;
    bool inline_ = false;
  };
  // The rest, touched when routines start, stop or are looked up.
  struct Cold {
    const Component* owner = nullptr;
    const GameObject* ownerObject = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t waiter = UINT32_MAX;
    std::uint32_t parent = UINT32_MAX;
    /// Routines awaited inline by this one and still running.
    std::uint32_t inlineChildren = 0;
    RoutineHandle join;
    Callback<bool()> condition;
    std::string name;
  };

  std::uint32_t Allocate();
  void Resume(std::uint32_t slot);
  void Finish(std::uint32_t slot, bool completed);
  void FinishStopped();
  bool Ready(std::uint32_t slot) const;

  std::vector<Record> records_;
  std::vector<Cold> cold_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;
  std::vector<std::uint32_t> scratch_;
  std::uint32_t nextGeneration_ = 1;
  bool inEndOfFramePhase_ = false;
  static constexpr std::int64_t NO_FRAME = 0;
  static constexpr double NO_TIME = 0.0;
  const std::int64_t* frameCount_ = &NO_FRAME;
  const double* scaledTime_ = &NO_TIME;
  const double* unscaledTime_ = &NO_TIME;
};

inline void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) const noexcept {
  switch (kind) {
    case 0:
      promise->scheduler->WaitSeconds(promise->slot, value, false);
      break;
    case 1:
      promise->scheduler->WaitSeconds(promise->slot, value, true);
      break;
    default:
      promise->scheduler->WaitEndOfFrame(promise->slot);
      break;
  }
}

}  // namespace Engine
