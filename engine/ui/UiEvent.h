#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Callback.h"

namespace Engine {

/// A list of listeners called in the order they were added (a button's onClick, a slider's
/// onValueChanged). A listener may add listeners or remove them all while the event runs: the ones
/// removed are not called any more, the ones added are called from the next Invoke on.
template <typename... Args>
class UiEvent {
 public:
  using Listener = Callback<void(Args...)>;

  void AddListener(Listener listener) {
    if (depth_ > 0) {
      added_.push_back(std::move(listener));
    } else {
      listeners_.push_back(std::move(listener));
    }
  }

  void RemoveAllListeners() {
    if (depth_ > 0) {
      // A listener of this list is running: keep its storage alive until Invoke returns.
      retired_.push_back(std::move(listeners_));
      ++generation_;
    }
    listeners_.clear();
    added_.clear();
  }

  [[nodiscard]] int ListenerCount() const noexcept {
    return static_cast<int>(listeners_.size() + added_.size());
  }

  void Invoke(Args... args) {
    ++depth_;
    const std::uint32_t generation = generation_;
    const std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count && generation == generation_; ++i)
      listeners_[i](args...);
    if (--depth_ == 0) {
      retired_.clear();
      for (Listener& l : added_)
        listeners_.push_back(std::move(l));
      added_.clear();
    }
  }

 private:
  std::vector<Listener> listeners_;
  std::vector<Listener> added_;
  std::vector<std::vector<Listener>> retired_;
  int depth_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace Engine
