#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenTypes.h"

namespace Engine {

class Object;

/// Runs the tweens and sequences of one World. Game code reaches it through the `Tweens` facade
/// and the `Tween` / `Sequence` handles.
///
/// Timing: the World calls Update once per frame after the routines, with the scaled frame time.
/// A tween created before that call (in Start, Update, a routine) advances by the whole frame in
/// it; a tween created during Update (from a tween callback) first advances in the next frame's
/// Update. A tween reads its start value in the first update after its delay has elapsed, so a
/// tween started after another one on the same property begins where that one left it. With a
/// time scale of 0 nothing advances (delays included) and no callback runs.
///
/// Records are pooled: a killed tween is freed at the end of the Update in which (or after
/// which) it was killed, then its slot is reused under a new generation. Steady play allocates
/// nothing once the pool has grown to the largest number of tweens alive at once.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Advances every live tween by `deltaTime` seconds of scaled time; called by the World.
  void Update(float deltaTime);

  /// The live record of `id`, or null once it was killed (or the id belongs to another World).
  [[nodiscard]] TweenRecord* Find(TweenId id) noexcept;

  /// A new record of `kind`, playing, bound to `target` when given. For the facade and handles.
  TweenId Create(TweenKind kind, Object* target, float duration);

  /// Stops a tween (a sequence with everything in it). With `complete` it first jumps to its end
  /// and calls OnComplete. Safe from inside any tween callback, on itself too.
  void Kill(TweenId id, bool complete = false);
  /// Stops every tween and sequence bound to `target`, also those inside sequences (the
  /// sequence goes on without them). Returns how many were stopped.
  int KillAllOf(const Object& target, bool complete = false);
  /// Stops every tween and sequence given `id` with SetId. Returns how many were stopped.
  int KillAllWithId(std::int32_t id, bool complete = false);
  /// Stops everything.
  int KillAll(bool complete = false);
  /// Whether a live tween or sequence is bound to `target`.
  [[nodiscard]] bool IsTweening(const Object& target) const noexcept;

  /// Jumps to the end (of the last loop), applies the end value and calls OnComplete.
  void Complete(TweenId id);
  /// Plays again from the start value (applied at once); the delay again when `includeDelay`.
  void Restart(TweenId id, bool includeDelay);
  /// New end value (`to`, or `toRotation` for rotations). With `restart` the start value becomes
  /// the property's current value and the whole duration plays again from now (no delay);
  /// without it the tween keeps its time and heads for the new end.
  void ChangeEnd(TweenId id, glm::vec4 to, glm::quat toRotation, bool restart);

  /// Puts the tween `child` at the end of `sequence` (or, with `join`, at the start of the entry
  /// appended last; with `at` >= 0 at that time). Returns false when either is gone or the
  /// child cannot go there (already in a sequence, or the sequence itself).
  bool Place(TweenId sequence, TweenId child, bool join, double at);
  /// Adds an interval of `seconds` to the end of `sequence`.
  bool AddInterval(TweenId sequence, double seconds);

  /// Live tweens and sequences, those inside sequences included (an appended callback counts
  /// as one).
  [[nodiscard]] std::size_t ActiveCount() const noexcept { return live_; }
  /// Records made so far (the pool's size).
  [[nodiscard]] std::size_t PoolSize() const noexcept { return size_; }

 private:
  static constexpr std::uint32_t CHUNK_SIZE = 256;

  [[nodiscard]] TweenRecord& At(std::uint32_t slot) noexcept {
    return chunks_[slot / CHUNK_SIZE][slot % CHUNK_SIZE];
  }
  [[nodiscard]] const TweenRecord& At(std::uint32_t slot) const noexcept {
    return chunks_[slot / CHUNK_SIZE][slot % CHUNK_SIZE];
  }
  [[nodiscard]] bool Alive(std::uint32_t slot, std::uint32_t generation) const noexcept;
  std::uint32_t Allocate();
  void KillSlot(std::uint32_t slot);
  void CompleteSlot(std::uint32_t slot);
  void Drive(std::uint32_t slot, bool toEnd);
  void DriveSequence(std::uint32_t slot, bool toEnd);
  void DriveEntries(std::uint32_t slot, double from, double to, bool backward);
  void DriveChild(TweenId child, double position, double entryDuration);
  void ReopenChildren(std::uint32_t slot, bool backward);
  void Finish(std::uint32_t slot);
  void Rewind(std::uint32_t slot);
  void ReadStart(TweenRecord& r);
  void Apply(TweenRecord& r, float fraction);
  [[nodiscard]] static double EntryDuration(const TweenRecord& r) noexcept;
  void Flush();

  std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
  std::uint32_t size_ = 0;
  std::size_t live_ = 0;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  ///< standalone tweens and sequences, in creation order
  std::vector<std::uint32_t> dead_;    ///< killed, freed at the end of Update
  bool compact_ = false;
};

}  // namespace Engine
