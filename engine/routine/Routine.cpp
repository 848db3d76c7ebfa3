/*
 * Drives timed coroutines from their first step to the destruction of their frames. Start and
 * StartChild take over a coroutine, give it a slot and run it at once; its awaits then write into
 * that slot what it waits for, and the two frame phases, ResumeWaiting and ResumeEndOfFrame,
 * resume those that are ready. Started routines end in Finish, which destroys the frame and frees
 * the slot. records_ and cold_ are parallel arrays indexed by slot, and a running routine may grow
 * both, so references into them must not be used across a resume. Until BindClock is called the
 * frame count reads 0 and frame waits never become ready.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <array>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// Coroutine frames come from size classes with intrusive free lists: a routine started every
// shot must not touch the heap once the game has warmed up.
class FramePool {
 public:
  static constexpr std::array<std::size_t, 6> CLASSES = {128, 256, 512, 1024, 2048, 4096};

  // Pops a block off the free list of its size class, growing the list when it is empty. Sizes
  // above 4096 go to the heap.
  void* Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (free_[c] == nullptr) Grow(c);
    Node* node = free_[c];
    free_[c] = node->next;
    return node;
  }

  // The size must be the one given to Allocate, since it alone decides whether the block goes back
  // to a list or to the heap.
  void Release(void* p, std::size_t size) noexcept {
    const int c = ClassOf(size);
    if (c < 0) {
      ::operator delete(p);
      return;
    }
    auto* node = static_cast<Node*>(p);
    node->next = free_[c];
    free_[c] = node;
  }

 private:
  struct Node {
    Node* next;
  };

  // Picks the smallest class that fits: 300 bytes gives index 2 (512), 5000 gives -1.
  static int ClassOf(std::size_t size) noexcept {
    for (std::size_t i = 0; i < CLASSES.size(); ++i) {
      if (size <= CLASSES[i]) return static_cast<int>(i);
    }
    return -1;
  }

  // Cuts one chunk into 32 blocks and links them all into the list; for the 128-byte class that is
  // 4096 bytes. Chunks are kept as long as the pool, so blocks on the lists stay valid.
  void Grow(int c) {
    constexpr std::size_t PER_CHUNK = 32;
    const std::size_t size = CLASSES[static_cast<std::size_t>(c)];
    auto chunk = std::make_unique<std::byte[]>(size * PER_CHUNK);
    for (std::size_t i = 0; i < PER_CHUNK; ++i) {
      auto* node = reinterpret_cast<Node*>(chunk.get() + i * size);
      node->next = free_[c];
      free_[c] = node;
    }
    chunks_.push_back(std::move(chunk));
  }

  std::array<Node*, CLASSES.size()> free_ = {};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// One pool serves all schedulers and has no lock, so routines must be created and destroyed on one
// thread.
FramePool& Frames() {
  static FramePool pool;
  return pool;
}

// Slack in seconds for time waits, so that rounding in the clock does not cost a routine an extra
// frame.
constexpr double EPSILON = 1e-6;

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  return Frames().Allocate(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
  Frames().Release(p, size);
}

// Returning normally takes the coroutine to its final suspend point, so Resume sees it as done and
// a routine waiting for it goes on as after a normal end.
void Routine::promise_type::unhandled_exception() noexcept {
  Log::Error("a routine threw an exception and was stopped");
}

void Routine::promise_type::UntilAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
  promise->scheduler->WaitUntil(promise->slot, std::move(condition));
}

void Routine::promise_type::JoinAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
  promise->scheduler->WaitRoutine(promise->slot, target);
}

// The child's first step runs inside StartChild. If it ends there, or the Routine is empty, the
// handle reads as not running and the parent continues without suspending.
Routine::promise_type::JoinAwaiter Routine::promise_type::await_transform(Routine child) {
  return {scheduler->StartChild(slot, std::move(child)), this};
}

// The handle holds no World, so it is looked up in the current one.
bool RoutineHandle::IsRunning() const {
  return World::HasCurrent() && World::Current().Routines().IsRunning(*this);
}

RoutineScheduler::RoutineScheduler() {
  records_.reserve(256);
  cold_.reserve(256);
  active_.reserve(256);
  scratch_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
}

// Reuses a freed slot or appends to both arrays, which keeps their indices matched. May move the
// arrays, so callers take references only afterwards.
std::uint32_t RoutineScheduler::Allocate() {
  std::uint32_t slot = 0;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
    cold_.emplace_back();
  }
  Record& r = records_[slot];
  Cold& c = cold_[slot];
  c.generation = nextGeneration_++;
  // Generation 0 marks an invalid handle or an ended routine, so the counter skips it when it
  // wraps.
  if (nextGeneration_ == 0) nextGeneration_ = 1;
  c.waiter = UINT32_MAX;
  c.parent = UINT32_MAX;
  c.inlineChildren = 0;
  c.condition.Reset();
  r.wait = Wait::None;
  r.running = false;
  r.stopRequested = false;
  r.inline_ = false;
  return slot;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, std::string_view name) {
  GameObject& go = owner.GetGameObject();
  if (!go.ActiveInHierarchy() || owner.IsDestroyed()) {
    Log::Warning("StartCoroutine{}{}: '{}' is inactive, the routine was not started",
                 name.empty() ? "" : " ", name, go.Name());
    // The routine was passed by value, so its unstarted frame is destroyed on return.
    return {};
  }
  auto handle = routine.Release();
  if (!handle) return {};
  const std::uint32_t slot = Allocate();
  Record& r = records_[slot];
  r.handle = handle;
  Cold& c = cold_[slot];
  c.owner = &owner;
  c.ownerObject = &go;
  c.name.assign(name);
  handle.promise().scheduler = this;
  handle.promise().slot = slot;
  // Built before the first step, which may end the routine and clear the generation, or grow cold_
  // and leave c dangling.
  const RoutineHandle result(slot, c.generation);
  active_.push_back(slot);
  Resume(slot);
  return result;
}

// Called while the parent is running, from its await. The child takes over the parent's owners, so
// stopping by component or object reaches it too.
RoutineHandle RoutineScheduler::StartChild(std::uint32_t parentSlot, Routine child) {
  auto handle = child.Release();
  if (!handle) return {};
  const std::uint32_t slot = Allocate();
  Record& r = records_[slot];
  Cold& c = cold_[slot];
  const Cold& parent = cold_[parentSlot];
  r.handle = handle;
  c.owner = parent.owner;
  c.ownerObject = parent.ownerObject;
  c.parent = parentSlot;
  ++cold_[parentSlot].inlineChildren;
  r.inline_ = true;
  c.name.clear();
  handle.promise().scheduler = this;
  handle.promise().slot = slot;
  const RoutineHandle result(slot, c.generation);
  active_.push_back(slot);
  Resume(slot);
  return result;
}

// Inlined into the resume loop: a call per resume is a good part of what a resume costs.
// The record is set to "waiting for the next frame" before the routine runs: a routine that
// awaits the next frame (the firing loops, most per-frame routines) then records nothing, and any
// other await overwrites it. The frame count cannot change while a routine runs.
inline __attribute__((always_inline)) void RoutineScheduler::Resume(std::uint32_t slot) {
  // This reference is good only until the resume below.
  Record& before = records_[slot];
  auto handle = before.handle;
  before.running = true;
  before.wait = Wait::Frame;
  before.frame = *frameCount_;
  handle.resume();
  // The vector may have grown while the routine ran; index again.
  Record& r = records_[slot];
  r.running = false;
  if (handle.done()) {
    Finish(slot, true);
  } else if (r.stopRequested) {
    // A stop asked for while the routine ran takes effect here, once it has suspended.
    Finish(slot, false);
  }
}

// Destroys the frame, frees the slot, ends the routines awaited inline and, after a normal end,
// resumes the waiter. What is needed later is copied out first, because destroying the frame runs
// destructors of its locals, which may call back into the scheduler.
void RoutineScheduler::Finish(std::uint32_t slot, bool completed) {
  Record& r = records_[slot];
  auto handle = std::exchange(r.handle, nullptr);
  Cold& c = cold_[slot];
  const std::uint32_t waiter = c.waiter;
  const std::uint32_t generation = c.generation;
  c.generation = 0;
  c.condition.Reset();
  c.owner = nullptr;
  c.ownerObject = nullptr;
  const std::uint32_t parent = c.parent;
  const std::uint32_t children = std::exchange(c.inlineChildren, 0);
  if (r.inline_ && parent != UINT32_MAX && cold_[parent].inlineChildren > 0)
    --cold_[parent].inlineChildren;
  handle.destroy();
  // Searched from the back: routines that end are most often the young ones.
  active_.erase(std::find(active_.rbegin(), active_.rend(), slot).base() - 1);
  // Freed only after the frame is gone and the slot has left active_, so a slot is not handed out
  // while still listed.
  free_.push_back(slot);
  // A routine awaited inline dies with the routine that awaited it.
  for (std::size_t i = 0; children > 0 && i < active_.size();) {
    Record& child = records_[active_[i]];
    if (child.inline_ && cold_[active_[i]].parent == slot) {
      // Let go of it first: this slot is free now and may soon belong to another routine.
      cold_[active_[i]].parent = UINT32_MAX;
      // Already marked: whoever marked it will finish it, through FinishStopped or its own Resume.
      if (child.stopRequested) {
        ++i;
        continue;
      }
      // Happens when a child stops the parent that awaits it: the child's frame is executing and
      // cannot be destroyed yet.
      if (child.running) {
        child.stopRequested = true;
      } else {
        Finish(active_[i], false);
        // The nested Finish may have removed several entries from active_, so indices are stale
        // and the scan restarts.
        i = 0;
        continue;
      }
    }
    ++i;
  }
  // The waiter's slot may have been reused since, so its join target must match in slot and
  // generation. After a stop the waiter is not resumed here; Ready finds it in a later
  // ResumeWaiting.
  if (completed && waiter != UINT32_MAX) {
    const Record& w = records_[waiter];
    if (w.handle && w.wait == Wait::Join && cold_[waiter].join == RoutineHandle(slot, generation) &&
        !w.running) {
      Resume(waiter);
    }
  }
}

void RoutineScheduler::Fail(std::uint32_t slot) noexcept {
  records_[slot].stopRequested = true;
}

// The test against 0 matters because ended slots hold generation 0 and would match a default
// handle.
bool RoutineScheduler::IsRunning(const RoutineHandle& h) const noexcept {
  return h.Generation() != 0 && h.Slot() < records_.size() &&
         cold_[h.Slot()].generation == h.Generation() && records_[h.Slot()].handle;
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
  if (!IsRunning(h)) return;
  Record& r = records_[h.Slot()];
  // A frame that is executing cannot be destroyed, so it is only marked and Resume finishes it.
  if (r.running) {
    r.stopRequested = true;
    return;
  }
  Finish(h.Slot(), false);
}

void RoutineScheduler::StopAll() {
  while (!active_.empty()) {
    const std::uint32_t slot = active_.back();
    if (records_[slot].running) {
      // Only reached when a running routine stops everything: it ends at its next await.
      records_[slot].stopRequested = true;
      bool othersLeft = false;
      for (std::uint32_t s : active_)
        othersLeft = othersLeft || !records_[s].running;
      if (!othersLeft) return;
      // Moves the running routine to the front so the next one comes to the back: [A, B, R]
      // becomes [R, A, B].
      std::rotate(active_.begin(), active_.end() - 1, active_.end());
      continue;
    }
    Finish(slot, false);
  }
}

void RoutineScheduler::FinishStopped() {
  // Finishing one may stop others (the routines it awaited inline), so look again from the start.
  for (std::size_t i = 0; i < active_.size();) {
    const std::uint32_t s = active_[i];
    if (records_[s].stopRequested && !records_[s].running) {
      Finish(s, false);
      i = 0;
    } else {
      ++i;
    }
  }
}

// Marks first and finishes afterwards, since Finish changes active_. Inline children are passed
// over here and end with their parent.
void RoutineScheduler::StopNamed(const Component& owner, std::string_view name) {
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Record& r = records_[active_[i]];
    const Cold& c = cold_[active_[i]];
    if (c.owner == &owner && c.name == name && !r.inline_) r.stopRequested = true;
  }
  FinishStopped();
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  for (std::uint32_t s : active_) {
    if (cold_[s].owner == &owner) records_[s].stopRequested = true;
  }
  FinishStopped();
}

// Matches routines of all components on this object, but not those on its child objects.
void RoutineScheduler::StopAllOf(const GameObject& owner) {
  for (std::uint32_t s : active_) {
    if (cold_[s].ownerObject == &owner) records_[s].stopRequested = true;
  }
  FinishStopped();
}

void RoutineScheduler::WaitEndOfFrame(std::uint32_t slot) {
  Record& r = records_[slot];
  r.wait = Wait::EndOfFrame;
  const std::int64_t frame = *frameCount_;
  // Awaited in frame 10 before the phase, this stores 9 and the routine resumes in frame 10;
  // awaited during the phase it stores 10 and resumes in frame 11. A loop on EndOfFrame thus runs
  // once a frame.
  r.frame = inEndOfFramePhase_ ? frame : frame - 1;
}

void RoutineScheduler::WaitUntil(std::uint32_t slot, Callback<bool()> condition) {
  Record& r = records_[slot];
  r.wait = Wait::Condition;
  // The awaiter has just tested the condition, so the next test waits for a later frame.
  r.frame = *frameCount_;
  cold_[slot].condition = std::move(condition);
}

void RoutineScheduler::WaitRoutine(std::uint32_t slot, RoutineHandle target) {
  Record& r = records_[slot];
  r.wait = Wait::Join;
  cold_[slot].join = target;
  r.frame = *frameCount_;
  // A target remembers only its latest waiter. Earlier ones are still resumed, by the Join test in
  // Ready.
  if (IsRunning(target)) cold_[target.Slot()].waiter = slot;
}

bool RoutineScheduler::Ready(std::uint32_t slot) const {
  const Record& r = records_[slot];
  const std::int64_t frame = *frameCount_;
  switch (r.wait) {
    case Wait::Scaled:
      // With until at 2.5, a clock at 2.4999995 counts as reached. The frame test makes even a
      // wait of 0 seconds give up one frame.
      return frame > r.frame && *scaledTime_ + EPSILON >= r.until;
    case Wait::Real:
      return frame > r.frame && *unscaledTime_ + EPSILON >= r.until;
    case Wait::Frame:
      return frame > r.frame;
    case Wait::Condition:
      return frame > r.frame && cold_[slot].condition();
    case Wait::Join:
      // No frame test, so a join can resume in the frame its target ended.
      return !IsRunning(cold_[slot].join);
    case Wait::None:
    case Wait::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::ResumeWaiting() {
  // Works on a copy, because resumed routines start and end others and so change active_.
  scratch_.assign(active_.begin(), active_.end());
  const std::int64_t frame = *frameCount_;
  for (const std::uint32_t slot : scratch_) {
    const Record& r = records_[slot];
    // An empty handle means the routine ended earlier in this pass.
    if (!r.handle || r.running || r.stopRequested) continue;
    // The firing loops and most per-frame routines wait a frame: that test needs no lookup.
    const bool ready = r.wait == Wait::Frame ? frame > r.frame : Ready(slot);
    if (ready) Resume(slot);
  }
}

void RoutineScheduler::ResumeEndOfFrame() {
  inEndOfFramePhase_ = true;
  const std::int64_t frame = *frameCount_;
  scratch_.assign(active_.begin(), active_.end());
  for (const std::uint32_t slot : scratch_) {
    const Record& r = records_[slot];
    if (!r.handle || r.running || r.wait != Wait::EndOfFrame || r.frame >= frame) continue;
    Resume(slot);
  }
  inEndOfFramePhase_ = false;
}

// Component's routine calls live here, beside the scheduler they forward to.
RoutineHandle Component::StartCoroutine(Routine routine, std::string_view name) {
  return GetGameObject().GetWorld().Routines().Start(*this, std::move(routine), name);
}
// The owner is not checked: a handle to another component's routine in the same World stops it
// too.
void Component::StopCoroutine(const RoutineHandle& handle) {
  GetGameObject().GetWorld().Routines().Stop(handle);
}
void Component::StopCoroutine(std::string_view name) {
  GetGameObject().GetWorld().Routines().StopNamed(*this, name);
}
void Component::StopAllCoroutines() {
  GetGameObject().GetWorld().Routines().StopAllOf(*this);
}

}  // namespace Engine
