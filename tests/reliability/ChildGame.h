#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"

namespace Reliability {

/// The game played headless by the autopilot in a forked child process, on a data folder that
/// outlives it. The child reports every preference write, before it starts and once it has
/// committed, through a pipe; the parent reads the reports while it waits and can kill the child
/// with SIGKILL at any moment.
class ChildGame {
 public:
  /// One report of the child's store.
  struct Write {
    Engine::PrefsStore::WriteStage stage = Engine::PrefsStore::WriteStage::Begin;
    Engine::PrefsStore::Kind kind = Engine::PrefsStore::Kind::Int;
    std::string key;
    std::string value;
  };
  using Clock = std::chrono::steady_clock;

  /// Forks and starts the game in the child: `levels` levels from the progress saved in
  /// `dataDir`, walk seed `seed`, rewarded videos "ok"; its standard output and error go to
  /// `logPath` (appended).
  ChildGame(const std::string& dataDir, int levels, std::uint64_t seed, const std::string& logPath);
  /// Kills the child if it still runs.
  ~ChildGame();
  ChildGame(const ChildGame&) = delete;
  ChildGame& operator=(const ChildGame&) = delete;

  /// Reads reports until `deadline`, or until `done` (checked after each batch) holds, or the
  /// child exits; true when `done` held.
  bool ReadUntil(Clock::time_point deadline, const std::function<bool()>& done = {});
  /// SIGKILL, then every report the child had written before it died is read.
  void Kill();
  /// True once the child is gone (killed or exited) and reaped.
  [[nodiscard]] bool Finished() const noexcept { return pid_ < 0; }
  /// The wait status of the child once finished.
  [[nodiscard]] int Status() const noexcept { return status_; }

  /// Every report read so far, in the order written.
  [[nodiscard]] const std::vector<Write>& Writes() const noexcept { return writes_; }
  /// The value of `key` last reported committed, if any.
  [[nodiscard]] std::optional<std::string> LastCommitted(const std::string& key) const;

 private:
  /// Reads what is there, waiting up to `timeoutMs`; false at the end of the pipe.
  bool ReadSome(int timeoutMs);
  void Reap();

  pid_t pid_ = -1;
  int readFd_ = -1;
  int status_ = 0;
  std::string pending_;
  std::vector<Write> writes_;
};

/// A saved value with its kind, as Dump lists it.
struct Saved {
  Engine::PrefsStore::Kind kind = Engine::PrefsStore::Kind::Int;
  std::string value;

  friend bool operator==(const Saved&, const Saved&) = default;
};
using SavedValues = std::map<std::string, Saved>;

/// Every value saved in `store`, by key.
SavedValues ReadSaved(const Engine::PrefsStore& store);

/// The values `key` may hold after a kill: the last one reported committed (or, with none,
/// `before`, absent when null), and every one whose write began after that.
std::vector<std::optional<Saved>> AllowedAfterKill(const std::vector<ChildGame::Write>& writes,
                                                   const std::string& key,
                                                   const std::optional<Saved>& before);

/// "int 5", "float 0.5", "string a_b", or "absent".
std::string Describe(const std::optional<Saved>& value);

}  // namespace Reliability
