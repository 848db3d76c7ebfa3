#include "engine/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

namespace Engine {

DataFolderLock::DataFolderLock(const std::string& folder)
    : path_((std::filesystem::path(folder) / "talvrix.lock").string()) {
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const int createError = errno;
  // A lock file left by an earlier run can still be locked where it can no longer be written.
  if (fd_ < 0 && (createError == EACCES || createError == EROFS)) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    problem_ = fmt::format("cannot create {}: {}", path_, std::strerror(createError));
    return;
  }
  int rc = -1;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    // Only for the message a second game shows; the lock itself is what counts.
    const std::string pid = fmt::format("{}\n", ::getpid());
    if (::ftruncate(fd_, 0) == 0 &&
        ::pwrite(fd_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
      problem_ = "could not write the process id into the lock file";
    }
    return;
  }
  if (errno == EWOULDBLOCK) {
    state_ = State::InUse;
    std::array<char, 32> text = {};
    const ssize_t n = ::pread(fd_, text.data(), text.size() - 1, 0);
    if (n > 0) holder_ = std::strtol(text.data(), nullptr, 10);
  } else {
    problem_ = fmt::format("cannot lock {}: {}", path_, std::strerror(errno));
  }
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace Engine
