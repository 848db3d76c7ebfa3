#pragma once

#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Callback.h"
#include "engine/core/Random.h"
#include "engine/routine/Routine.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

/// Small numeric, text, scene and timing helpers shared by the game's code.
class Extensions {
 public:
  /// The generator the list shuffle draws from: the World's seedable generator.
  static Engine::Random& rng() { return Engine::Random::Current(); }

  /// Shuffles an indexable list in place from the back; a list of 0 or 1 items draws nothing.
  template <typename List>
  static void Shuffle(List& list) {
    auto n = static_cast<int>(std::size(list));
    while (n > 1) {
      const int k = rng().Range(0, n);
      --n;
      using std::swap;
      swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }

  /// One of the listed enumerators, uniformly, from a fresh generator seeded by the platform
  /// (not `rng`): `RandomEnumValue<Kind::A, Kind::B, Kind::C>()`. C++ cannot list an
  /// enumeration's values by itself, so the caller names them.
  template <auto First, auto... Rest>
  static decltype(First) RandomEnumValue() {
    static_assert(std::is_enum_v<decltype(First)>, "RandomEnumValue picks enumerators");
    constexpr decltype(First) values[] = {First, Rest...};
    Engine::Random fresh(std::random_device{}());
    return values[fresh.Range(0, static_cast<int>(1 + sizeof...(Rest)))];
  }

  /// Maps OldValue from [OldMin, OldMax] onto [NewMin, NewMax]; no clamping, no guard for an
  /// empty old range.
  static float ScaleValue(float OldValue, float OldMin, float OldMax, float NewMin, float NewMax);

  /// Every descendant of `parent` (not `parent` itself) whose tag equals `tag`, depth first in
  /// pre-order and sibling order; inactive objects are included.
  static std::vector<Engine::GameObject*> FindObjectsWithTag(const Engine::GameObject& parent,
                                                             std::string_view tag);

  /// timer / secondsToMaxDifficulty, clamped to [0, 1].
  static float GetDifficultyPercent(float timer, float secondsToMaxDifficulty);
  /// From min to max by GetDifficultyPercent(timer, secondsToMaxDifficulty).
  static float ValueIncreaseOverTime(float min, float max, float timer,
                                     float secondsToMaxDifficulty);

  /// a + b, held at the int limits instead of wrapping: money and level numbers read from a save
  /// may already sit near the top.
  [[nodiscard]] static constexpr int SaturatingAdd(int a, int b) noexcept {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
  }

  /// Strict decimal parse (surrounding spaces and one sign allowed); throws
  /// std::invalid_argument for other text and std::out_of_range beyond 32 bits.
  static int ConvertStringToInt(std::string_view text);

  /// A routine, not started: waits `time` seconds of scaled game time, then calls `callback`.
  static Engine::Routine DelayCallBackByTime(Engine::Callback<void()> callback, float time);
  /// A routine, not started: waits until the current frame has been drawn, then calls `callback`.
  static Engine::Routine DelayCallBackByFrame(Engine::Callback<void()> callback);

  /// Sets the 2D solver's velocity iterations. The engine has no 2D physics; the value is kept
  /// for the World and read back by Physic2DVelocityIterations.
  static void ChangePhysic2DVelocityInteration(int step);
  static int Physic2DVelocityIterations();

  /// Sets the local scale so that the world (lossy) scale becomes `globalScale`.
  static void SetGlobalScale(Engine::Transform& transform, glm::vec3 globalScale);

  /// Compact money text: 999 -> "999", 1234 -> "1.24K" (rounded up), 1000000 -> "1,000K".
  static std::string ConvertIntToMoneyStringValue(int money);
  /// Decimal text with "," every three digits from 1000 on: 1234567 -> "1,234,567".
  static std::string ConvertIntergerToString(int value);
  /// Whole seconds plus one as "mm:ss" (minutes not capped): 0 -> "00:01", -1 -> "00:00".
  static std::string ConvertFloatToTimeString(float _floatValue);
};
