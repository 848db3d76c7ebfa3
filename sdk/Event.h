#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"

namespace Sdk {

/// A multicast SDK event: handlers attached with Add are called in the order attached, on the
/// main thread. A handler added while the event runs is first called the next time; one removed
/// while it runs is not called again.
template <typename... Args>
class Event {
 public:
  using Handler = Engine::Callback<void(Args...)>;

  /// Attaches a handler; returns its id for Remove.
  std::uint32_t Add(Handler handler) {
    entries_.push_back(std::make_unique<Entry>(Entry{++lastId_, std::move(handler), true}));
    return lastId_;
  }
  void Remove(std::uint32_t id) {
    for (auto& e : entries_) {
      if (e->id == id) e->alive = false;
    }
    Compact();
  }
  void Clear() {
    for (auto& e : entries_)
      e->alive = false;
    Compact();
  }
  /// Attached handlers.
  [[nodiscard]] std::size_t Count() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
      n += e->alive ? 1 : 0;
    return n;
  }

  /// Calls every handler (the stand-ins fire their events through this).
  void Invoke(Args... args) {
    const std::size_t count = entries_.size();
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
      // Index, not reference: a handler may attach another one and grow the list.
      if (entries_[i]->alive && entries_[i]->handler) entries_[i]->handler(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    std::uint32_t id = 0;
    Handler handler;
    bool alive = true;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint32_t lastId_ = 0;
  int depth_ = 0;
};

}  // namespace Sdk
