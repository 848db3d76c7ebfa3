#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

class Transform;

/// What a tween record changes. Engine-internal.
enum class TweenKind : std::uint8_t {
  Position,       ///< world position, whole vector or one axis
  LocalPosition,  ///< local position, whole vector or one axis
  Jump,           ///< world position with jump arcs on world Y
  LocalJump,      ///< local position with jump arcs on local Y
  Rotation,       ///< world rotation, shortest way
  LocalRotation,  ///< local rotation, shortest way
  Scale,          ///< local scale
  Value,          ///< a float / vec2 / vec3 / vec4 through a getter and a setter
  Alpha,          ///< the alpha of a colour through a getter and a setter
  Callback,       ///< no property: calls OnComplete when reached (sequence callbacks)
  Sequence,       ///< plays its entries on a timeline
};

enum class TweenState : std::uint8_t { Free, Playing, Completed, Dead };

/// One place on a sequence's timeline. An entry without a tween is an interval.
struct SequenceEntry {
  /// Seconds from the start of the sequence's loop.
  double start = 0.0;
  /// Seconds the entry lasts (the tween's delay plus all its loops).
  double duration = 0.0;
  TweenId tween;
};

/// A pooled tween or sequence. Engine-internal: game code holds `Tween` / `Sequence` handles.
/// Records live in fixed chunks, so a callback running from a record is never moved.
struct alignas(64) TweenRecord {
  static constexpr std::uint32_t NO_SLOT = UINT32_MAX;
  static constexpr std::int8_t WHOLE = -1;

  // Read on every update: the first two cache lines of the record.
  double position = 0.0;         ///< scaled seconds since the (re)start, delay included
  double inverseDuration = 0.0;  ///< 1 / duration, 0 for no duration
  float delay = 0.0f;
  float duration = 0.0f;
  std::int32_t loops = 1;  ///< -1: forever
  std::uint32_t generation = 0;
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::Value;
  Ease ease = DEFAULT_EASE;
  LoopType loopType = LoopType::Restart;
  std::int8_t axis = WHOLE;  ///< 0, 1, 2: only X, Y or Z moves
  bool paused = false;
  bool started = false;  ///< the start value has been read (or was given)
  bool fromGiven = false;
  bool autoKill = true;
  bool hasTarget = false;    ///< bound to `target`; stops silently when it is destroyed
  bool owned = false;        ///< driven by the sequence in `parent`, not on its own
  bool hasOnUpdate = false;  ///< `onUpdate` is set (kept here, away from the cold callbacks)
  bool completing = false;   ///< inside Complete: a callback completing it again does nothing
  Ref<Object> target;
  Transform* transform = nullptr;  ///< valid while `target` is alive
  glm::vec4 from{0.0f};            ///< scalars use x
  glm::vec4 to{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};

  // Jumps.
  std::int32_t jumps = 1;
  float jumpPower = 0.0f;

  // Sequences.
  double sequenceDuration = 0.0;  ///< one loop, seconds
  double lastStart = 0.0;         ///< where the last appended entry starts (for Join)
  double previousLocal = -1.0;    ///< loop time reached by the previous update
  double loop = 0.0;              ///< index of the loop being played
  std::uint32_t parent = NO_SLOT;
  std::int32_t id = 0;
  std::vector<SequenceEntry> entries;

  // Cold.
  Callback<void()> onUpdate;
  Callback<void()> onComplete;
  Callback<glm::vec4()> getter;
  Callback<void(glm::vec4)> setter;

  /// Back to a fresh record; keeps the capacity of `entries` so reuse allocates nothing.
  void Clear() noexcept {
    std::vector<SequenceEntry> keep = std::move(entries);
    keep.clear();
    *this = TweenRecord{};
    entries = std::move(keep);
  }
};

}  // namespace Engine
