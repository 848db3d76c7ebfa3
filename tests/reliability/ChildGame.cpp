/*
 * Forks a headless game and follows its preference writes over a pipe. In the child, a write
 * observer packs each notice into one frame; in the parent, ReadSome gathers the bytes in
 * pending_, cuts off the whole frames and appends them to writes_. ReadUntil and Kill both drive
 * ReadSome, and Reap sets pid_ to -1, which is what marks the child as finished. LastCommitted and
 * AllowedAfterKill draw their answers from the order of the reports.
 */
#include "tests/reliability/ChildGame.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessWorld.h"

namespace Reliability {
namespace {

using Engine::PrefsStore;

/// One report on the pipe: this header, then the key and the value bytes.
struct Header {
  std::uint8_t stage = 0;
  std::uint8_t kind = 0;
  std::uint16_t keySize = 0;
  std::uint32_t valueSize = 0;
};

// The child's end of the pipe; only ever set in a child.
int reportFd = -1;

// Runs in the child on every write. One report is at most PIPE_BUF bytes, so one write(2) puts it
// in the pipe whole; a value too long for that is cut (none of the game's is).
void Report(const PrefsStore::WriteNotice& notice, void*) {
  // With a PIPE_BUF of 4096 and the 8-byte header, LIMIT is 4088: a key gets at most 2044 bytes,
  // which also fits the 16-bit keySize, and a 5000-byte value behind a 10-byte key is cut to 4078.
  constexpr std::size_t LIMIT = PIPE_BUF - sizeof(Header);
  const std::size_t keySize = std::min(notice.key.size(), LIMIT / 2);
  const std::size_t valueSize = std::min(notice.value.size(), LIMIT - keySize);
  char frame[PIPE_BUF];
  Header header;
  header.stage = static_cast<std::uint8_t>(notice.stage);
  header.kind = static_cast<std::uint8_t>(notice.kind);
  header.keySize = static_cast<std::uint16_t>(keySize);
  header.valueSize = static_cast<std::uint32_t>(valueSize);
  std::memcpy(frame, &header, sizeof header);
  std::memcpy(frame + sizeof header, notice.key.data(), keySize);
  std::memcpy(frame + sizeof header + keySize, notice.value.data(), valueSize);
  const std::size_t size = sizeof header + keySize + valueSize;
  ssize_t n = -1;
  // An interrupted write of this size has put nothing in the pipe, so repeating it cannot
  // duplicate a report.
  do {
    n = ::write(reportFd, frame, size);
  } while (n < 0 && errno == EINTR);
  // A report that cannot be delivered ends the child, so the parent meets the end of the pipe
  // instead of a history with a gap.
  if (n != static_cast<ssize_t>(size)) _exit(97);
}

[[noreturn]] void PlayInChild(const std::string& dataDir, int levels, std::uint64_t seed,
                              const std::string& logPath) {
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log >= 0) {
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
  }
  // Set before App::Run, so that the writes made during start-up are reported too.
  PrefsStore::SetWriteObserver(Report);
  App::Options o;
  o.headless = true;
  o.autoplay = true;
  o.levels = levels;
  o.seed = seed;
  o.ads = "ok";
  o.dataDir = dataDir;
  o.assetsDir = TestSupport::SourceDir() + "/assets";
  const int status = App::Run(o);
  // _exit flushes no streams, hence the flush by hand; it also keeps the forked copy from running
  // the exit handlers and static destructors inherited from the test process.
  std::cout.flush();
  _exit(status);
}

}  // namespace

ChildGame::ChildGame(const std::string& dataDir, int levels, std::uint64_t seed,
                     const std::string& logPath) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    std::cerr << "pipe2: " << std::strerror(errno) << "\n";
    return;
  }
  // Text still buffered at the fork would be copied into the child and come out a second time
  // there.
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    reportFd = ends[1];
    // Does not return, so the child never reaches the parent's code below.
    PlayInChild(dataDir, levels, seed, logPath);
  }
  ::close(ends[1]);
  // The parent's copy of the write end is closed by now; while it stayed open, read could not
  // return 0 after the child's death. If the fork failed, pid_ keeps its -1 and the object counts
  // as finished with status 0.
  if (pid < 0) {
    std::cerr << "fork: " << std::strerror(errno) << "\n";
    ::close(ends[0]);
    return;
  }
  pid_ = pid;
  readFd_ = ends[0];
}

ChildGame::~ChildGame() {
  // Kill comes first because it still reads the remaining reports from readFd_.
  if (pid_ > 0) Kill();
  if (readFd_ >= 0) ::close(readFd_);
}

bool ChildGame::ReadSome(int timeoutMs) {
  if (readFd_ < 0) return false;
  pollfd p{readFd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, timeoutMs);
  // A timeout or an interrupted poll is not the end of the pipe, so the caller may go on.
  if (ready <= 0) return true;
  char buffer[1 << 16];
  const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  pending_.append(buffer, static_cast<std::size_t>(n));
  std::size_t at = 0;
  while (pending_.size() - at >= sizeof(Header)) {
    Header header;
    std::memcpy(&header, pending_.data() + at, sizeof header);
    const std::size_t size = sizeof header + header.keySize + header.valueSize;
    // A read can stop inside a frame. With a 5-byte key and a 2-byte value the frame is 15 bytes;
    // if 12 have arrived, they stay in pending_ until a later read brings the rest.
    if (pending_.size() - at < size) break;
    Write w;
    w.stage = static_cast<PrefsStore::WriteStage>(header.stage);
    w.kind = static_cast<PrefsStore::Kind>(header.kind);
    w.key.assign(pending_, at + sizeof header, header.keySize);
    w.value.assign(pending_, at + sizeof header + header.keySize, header.valueSize);
    writes_.push_back(std::move(w));
    at += size;
  }
  pending_.erase(0, at);
  return true;
}

bool ChildGame::ReadUntil(Clock::time_point deadline, const std::function<bool()>& done) {
  while (pid_ > 0) {
    if (done && done()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // Waiting 5 ms at most keeps `done` checked regularly even when no report arrives, which
    // matters when it looks at something other than the pipe.
    if (!ReadSome(static_cast<int>(std::min<long long>(left, 5)))) {
      // The child closed its end: it exited by itself.
      Reap();
      return done && done();
    }
  }
  return done && done();
}

void ChildGame::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // A timeout returns true, so the loop ends only when the pipe is drained and closed, or fails.
  while (ReadSome(1000)) {
  }
  Reap();
}

void ChildGame::Reap() {
  if (pid_ <= 0) return;
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  // Makes later calls of Kill, Reap and the destructor's check do nothing, so no signal goes to a
  // process that has since been given the same id.
  pid_ = -1;
}

std::optional<std::string> ChildGame::LastCommitted(const std::string& key) const {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) {
    if (it->key == key && it->stage == PrefsStore::WriteStage::Committed) return it->value;
  }
  return std::nullopt;
}

SavedValues ReadSaved(const PrefsStore& store) {
  SavedValues values;
  for (PrefsStore::Entry& e : store.Dump())
    values[e.key] = Saved{e.kind, std::move(e.value)};
  return values;
}

std::vector<std::optional<Saved>> AllowedAfterKill(const std::vector<ChildGame::Write>& writes,
                                                   const std::string& key,
                                                   const std::optional<Saved>& before) {
  // The first element is the value known to be kept, the others are writes begun since. From 5,
  // the reports begin 7, committed 7, begin 9 give {5, 7}, then {7}, then {7, 9}.
  std::vector<std::optional<Saved>> allowed = {before};
  for (const ChildGame::Write& w : writes) {
    if (w.key != key) continue;
    const Saved value{w.kind, w.value};
    // The size check protects the first element: from 5, begin 5 and failed 5 leave {5}, not an
    // empty list.
    if (w.stage == PrefsStore::WriteStage::Failed) {
      // Refused: the value it began with never landed.
      if (allowed.size() > 1 && allowed.back() == value) allowed.pop_back();
    } else if (w.stage == PrefsStore::WriteStage::Committed) {
      // Everything begun before this commit is now older than a value known to be kept.
      allowed = {value};
    } else {
      allowed.emplace_back(value);
    }
  }
  return allowed;
}

std::string Describe(const std::optional<Saved>& value) {
  if (!value) return "absent";
  // Indexed by the number of the enum value, so the order here must follow that of Kind.
  static constexpr const char* KINDS[] = {"int", "float", "string"};
  return std::string(KINDS[static_cast<int>(value->kind)]) + " " + value->value;
}

}  // namespace Reliability
