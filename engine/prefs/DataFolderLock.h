#pragma once

#include <string>

namespace Engine {

/// The game's claim on its data folder: an exclusive lock on `<folder>/talvrix.lock`, held from
/// construction for the life of the object (the file stays; only the lock goes with the process,
/// however it ends). A second game on the same folder finds it held and must not start.
class DataFolderLock {
 public:
  enum class State {
    Held,       ///< this process holds the folder
    InUse,      ///< another process holds it
    Unchecked,  ///< the lock file cannot be made here (a read-only folder): nothing is held
  };

  /// Tries once, without waiting.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  [[nodiscard]] State GetState() const noexcept { return state_; }
  /// The lock file's path.
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  /// InUse: the process id the holder wrote into the file (0 when unknown); Unchecked: why.
  [[nodiscard]] long Holder() const noexcept { return holder_; }
  [[nodiscard]] const std::string& Problem() const noexcept { return problem_; }

 private:
  std::string path_;
  int fd_ = -1;
  State state_ = State::Unchecked;
  long holder_ = 0;
  std::string problem_;
};

}  // namespace Engine
