#pragma once

#include <string>
#include <vector>

namespace CoreSound {

/// A list of what the sound manager started and stopped, for tests and tools that check the
/// game's sounds. The manager writes to one only while it is attached (`SoundManager::record`).
struct SoundRecord {
  enum class Kind : unsigned char { Play, Stop };
  struct Entry {
    Kind kind = Kind::Play;
    std::string name;
    /// For a play: whether the sound loops.
    bool isLoop = false;
    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> entries;

  /// The names of the sounds started, in order.
  [[nodiscard]] std::vector<std::string> Plays() const {
    std::vector<std::string> names;
    for (const Entry& e : entries) {
      if (e.kind == Kind::Play) names.push_back(e.name);
    }
    return names;
  }
  void Clear() { entries.clear(); }
};

}  // namespace CoreSound
