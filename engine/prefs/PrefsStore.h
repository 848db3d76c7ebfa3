#pragma once

#include <string>
#include <vector>

namespace Engine {

/// The persistent store of integers, floats and texts by key. (Placeholder.)
class PrefsStore {
 public:
  explicit PrefsStore(std::string path);
  void Checkpoint();
  enum class Kind { Int, Float, String };
  struct Entry {
    std::string key;
    Kind kind;
    std::string value;
  };
  [[nodiscard]] std::vector<Entry> Dump() const { return {}; }

 private:
  std::string path_;
};

}  // namespace Engine
