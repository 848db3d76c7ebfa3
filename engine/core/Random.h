#pragma once

#include <cstdint>

namespace Engine {

/// The seedable generator every random draw of the game goes through (xoshiro128**).
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x7A1u) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  /// A float in [0, 1).
  float Value();
  /// An integer in [minInclusive, maxExclusive); min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);

  /// The generator of the current World.
  static Random& Current();

 private:
  std::uint32_t s_[4] = {};
};

}  // namespace Engine
