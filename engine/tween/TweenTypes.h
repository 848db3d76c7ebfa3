#pragma once

#include <cstdint>

namespace Engine {

/// How a tween with several loops plays them: each from the start again, or back and forth
/// (a yoyo loop of 2 goes to the end and back to the start).
enum class LoopType : std::uint8_t { Restart, Yoyo };

/// Identifies a pooled tween record: its slot and the generation it had when it was handed out.
/// A killed tween's slot is reused under a new generation, so an old id finds nothing.
struct TweenId {
  std::uint32_t slot = 0;
  /// 0: no tween.
  std::uint32_t generation = 0;

  [[nodiscard]] bool IsValid() const noexcept { return generation != 0; }
  friend bool operator==(const TweenId&, const TweenId&) = default;
};

}  // namespace Engine
