#include "sdk/Dispatcher.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "sdk/SdkHost.h"

namespace Sdk {
namespace {

// Frame times add up 1/60 s steps; a due time equal to "now" must not miss its frame by rounding.
constexpr double TIME_TOLERANCE = 1e-9;

}  // namespace

Dispatcher& Dispatcher::Get() {
  return SdkHost::Get().GetDispatcher();
}

std::uint64_t Dispatcher::PostAfter(double realSeconds, Action action, std::string_view what) {
  return Post(Engine::Time::realtimeSinceStartup() + std::max(0.0, realSeconds),
              Engine::Time::frameCount() + 1, std::move(action), what);
}

std::uint64_t Dispatcher::PostFrames(int frames, Action action, std::string_view what) {
  return Post(Engine::Time::realtimeSinceStartup(),
              Engine::Time::frameCount() + std::max(1, frames), std::move(action), what);
}

std::uint64_t Dispatcher::Post(double dueTime, std::int64_t dueFrame, Action action,
                               std::string_view what) {
  Item item;
  item.id = ++lastId_;
  item.dueTime = dueTime;
  item.dueFrame = dueFrame;
  item.what = std::string(what);
  item.action = std::move(action);
  pending_.push_back(std::move(item));
  return lastId_;
}

bool Dispatcher::Cancel(std::uint64_t id) {
  auto it =
      std::find_if(pending_.begin(), pending_.end(), [&](const Item& i) { return i.id == id; });
  if (it != pending_.end()) {
    pending_.erase(it);
    return true;
  }
  // Due in this frame's batch but not run yet: an earlier action of the batch cancelled it.
  for (Item& i : running_) {
    if (i.id == id && i.action) {
      i.action.Reset();
      return true;
    }
  }
  return false;
}

void Dispatcher::Clear() {
  pending_.clear();
  for (Item& i : running_)
    i.action.Reset();
}

void Dispatcher::RunDue(double now, std::int64_t frame) {
  running_.clear();
  auto due = [&](const Item& i) {
    return i.dueFrame <= frame && i.dueTime <= now + TIME_TOLERANCE;
  };
  for (Item& i : pending_) {
    if (due(i)) running_.push_back(std::move(i));
  }
  if (running_.empty()) return;
  std::erase_if(pending_, [](const Item& i) { return !i.action; });
  std::stable_sort(running_.begin(), running_.end(), [](const Item& a, const Item& b) {
    return a.dueTime < b.dueTime || (a.dueTime == b.dueTime && a.id < b.id);
  });
  // Actions may post (to pending_, for a later frame) or cancel (in running_) as they run.
  for (std::size_t k = 0; k < running_.size(); ++k) {
    if (!running_[k].action) continue;
    Action action = std::move(running_[k].action);
    running_[k].action.Reset();
    action();
  }
  running_.clear();
}

std::vector<std::string> Dispatcher::PendingWhat() const {
  std::vector<const Item*> order;
  for (const Item& i : pending_)
    order.push_back(&i);
  std::stable_sort(order.begin(), order.end(), [](const Item* a, const Item* b) {
    return a->dueTime < b->dueTime || (a->dueTime == b->dueTime && a->id < b->id);
  });
  std::vector<std::string> names;
  names.reserve(order.size());
  for (const Item* i : order)
    names.push_back(i->what);
  return names;
}

}  // namespace Sdk
