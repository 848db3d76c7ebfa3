/*
 * Stretches a 64-bit seed into four state words, then derives integers and floats from successive
 * steps of that state. A draw takes one step, except that an empty integer range takes none, so
 * results depend on call order.
 */
#include "engine/core/Random.h"

#include "engine/core/World.h"

namespace Engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  const std::uint64_t a = SplitMix(x);
  const std::uint64_t b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would only ever produce zeros.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Saved before s_[1] changes below.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits fit a float exactly, so the largest result stays below 1.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened first, since the difference can overflow int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                               static_cast<std::int64_t>(minInclusive));
  // Multiply-shift keeps the draw unbiased enough for spans this small and costs no division.
  const std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  // For Range(0, 10), a draw of 0x80000000 picks 5.
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(pick));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // The largest draw and the divisor both round to 2^32, so t can reach 1.
  const float t = static_cast<float>(NextU32()) * (1.0f / 4294967295.0f);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

Random& Random::Current() {
  return World::Current().Rng();
}

}  // namespace Engine
