#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"

namespace Sdk {

/// Hands SDK results back on the main thread, from the World's frame, a given real time or a
/// number of frames after they were posted, like a real SDK's callbacks. Never runs an action
/// in the frame that posted it. One per World (see Get).
class Dispatcher {
 public:
  using Action = Engine::Callback<void(), 64>;

  /// The current World's dispatcher (created with the stand-ins on first use).
  static Dispatcher& Get();

  /// Runs `action` in the first frame, after this one, whose real time is at least
  /// `realSeconds` later than now. `what` names it in PendingWhat. Returns an id for Cancel.
  std::uint64_t PostAfter(double realSeconds, Action action, std::string_view what = {});
  /// Runs `action` `frames` frames after this one (at least 1).
  std::uint64_t PostFrames(int frames, Action action, std::string_view what = {});
  /// Drops a posted action that has not run yet; returns whether it was pending.
  bool Cancel(std::uint64_t id);
  void Clear();

  /// Runs every action due at real time `now` in frame `frame`: earlier due times first, equal
  /// ones in the order posted. Called once per frame by the World's SDK host.
  void RunDue(double now, std::int64_t frame);

  /// Actions posted and not yet run (test hook).
  [[nodiscard]] std::size_t PendingCount() const noexcept { return pending_.size(); }
  /// The names of the pending actions, in the order they will run (test hook).
  [[nodiscard]] std::vector<std::string> PendingWhat() const;

 private:
  struct Item {
    std::uint64_t id = 0;
    double dueTime = 0.0;
    std::int64_t dueFrame = 0;
    std::string what;
    Action action;
  };
  std::uint64_t Post(double dueTime, std::int64_t dueFrame, Action action, std::string_view what);

  std::vector<Item> pending_;
  std::vector<Item> running_;
  std::uint64_t lastId_ = 0;
};

}  // namespace Sdk
