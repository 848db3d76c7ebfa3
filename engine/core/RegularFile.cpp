/*
 * Opens without waiting, checks the type on the descriptor itself, then restores blocking mode.
 * Checking the open descriptor rather than the path means the file examined is the file returned,
 * even if the path is replaced meanwhile. Each failure after the open closes the descriptor first.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "a special file";
}

OpenedFile Refused(const std::string& path, mode_t mode) {
  return {-1, true, Log::Escaped(path) + ": " + KindOf(mode) + ", not a regular file"};
}

OpenedFile Failed(const std::string& path, const char* what, int reason) {
  return {-1, false, Log::Escaped(path) + ": " + what + " (" + std::strerror(reason) + ")"};
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path, FileAccess access) {
  const int flags = access == FileAccess::Read ? O_RDONLY : O_RDWR | O_APPEND | O_CREAT;
  int fd = -1;
  do {
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal, and a call
    // interrupted by a signal is repeated.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  } while (fd < 0 && errno == EINTR);
  struct stat st {};
  if (fd < 0) {
    // Saved first because the stat below can overwrite errno.
    const int reason = errno;
    // A socket cannot be opened at all and a folder not for writing: name what is there.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Refused(path, st.st_mode);
    return Failed(path, "cannot be opened", reason);
  }
  if (::fstat(fd, &st) != 0) {
    const int reason = errno;
    ::close(fd);
    return Failed(path, "cannot be examined", reason);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refused(path, st.st_mode);
  }
  const int status = ::fcntl(fd, F_GETFL);
  // F_SETFL replaces the status flags, so the current ones are read and only O_NONBLOCK is
  // removed; otherwise O_APPEND would be lost.
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int reason = errno;
    ::close(fd);
    return Failed(path, "cannot be opened", reason);
  }
  return {fd, false, {}};
}

}  // namespace Engine
