/*
 * Checks that OpenRegularFile opens regular files for reading and appending, and refuses anything
 * else with an error that names its kind. The tests create real files, a pipe, a folder and a
 * socket in a scratch directory and look at the returned descriptor, flags and message. An opened
 * descriptor belongs to the caller, so the tests close it themselves.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/HeadlessWorld.h"
#include "tests/support/NonRegularFiles.h"

namespace {

using Engine::FileAccess;
using Engine::OpenRegularFile;

// A socket bound at `path`; closed with the object, the file stays.
class BoundSocket {
 public:
  // Failures do not throw; they leave Bound() false for the test to check.
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the field holds keeps the final zero of the cleared address.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // A path too long for the field would be cut short and bound under another name, so it counts
    // as a failure.
    bound_ = fd_ >= 0 && path.size() < sizeof(address.sun_path) &&
             ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor a second time.
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;
  [[nodiscard]] bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

TEST(RegularFile, OnlyRegularFilesAreOpenedAndTheyBlockAsUsual) {
  const std::string dir = TestSupport::ScratchDir("regular_file");
  std::ofstream(dir + "/doc.json") << "{}";
  for (const FileAccess access : {FileAccess::Read, FileAccess::Append}) {
    const Engine::OpenedFile file = OpenRegularFile(dir + "/doc.json", access);
    ASSERT_GE(file.fd, 0) << file.error;
    EXPECT_FALSE(file.notRegular);
    // Later reads and writes must block as usual, and the descriptor must not pass to a program
    // started with exec.
    EXPECT_EQ(::fcntl(file.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(file.fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(file.fd);
  }
  // Appending creates the file; reading does not.
  const Engine::OpenedFile created = OpenRegularFile(dir + "/new.jsonl", FileAccess::Append);
  ASSERT_GE(created.fd, 0) << created.error;
  ::close(created.fd);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/new.jsonl"));
  const Engine::OpenedFile missing = OpenRegularFile(dir + "/none.json", FileAccess::Read);
  EXPECT_EQ(missing.fd, -1);
  EXPECT_FALSE(missing.notRegular);
  EXPECT_EQ(missing.error, dir + "/none.json: cannot be opened (No such file or directory)");
}

TEST(RegularFile, PipesDevicesSocketsAndFoldersAreRefusedByName) {
  const std::string dir = TestSupport::ScratchDir("regular_file_special");
  TestSupport::MakeFifo(dir + "/pipe");
  std::filesystem::create_directory(dir + "/folder");
  const BoundSocket socket(dir + "/socket");
  // Stops here if the socket could not be made, for instance because the scratch path is too long.
  ASSERT_TRUE(socket.Bound());
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {dir + "/pipe", "a named pipe"},
      {dir + "/folder", "a folder"},
      {dir + "/socket", "a socket"},
      {"/dev/null", "a character device"},
  };
  for (const auto& c : cases) {
    for (const FileAccess access : {FileAccess::Read, FileAccess::Append}) {
      // An ordinary blocking open of a pipe waits until its other end is opened, which nobody does
      // here, so the call runs inside ReturnsOrExits.
      const Engine::OpenedFile file = TestSupport::ReturnsOrExits(
          "OpenRegularFile", [&] { return OpenRegularFile(c.path, access); });
      EXPECT_EQ(file.fd, -1) << c.path;
      EXPECT_TRUE(file.notRegular) << c.path;
      EXPECT_EQ(file.error, c.path + ": " + c.kind + ", not a regular file");
    }
  }
}

}  // namespace
