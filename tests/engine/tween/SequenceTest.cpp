/*
 * Drives sequences of tweens through a headless world and checks positions, callbacks and handle
 * state at chosen frames. A frame is 1/60 s, so each duration turns into a frame count, and checks
 * often sit one frame before and on a boundary. The tests build a timeline, run frames, then read
 * the transform; some change the timeline or destroy a target in between. The world must exist
 * before a tween is made and outlive the frames that play it.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "tests/support/HeadlessWorld.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Transform;
using Engine::Tween;
using Engine::Tweens;

namespace {

// Tolerance for values read in mid-flight, which carry float rounding from summed frame times.
// Finished tweens can be compared exactly, because they land on their end value.
constexpr float NEAR = 1e-4f;

Transform& NewTransform(TestSupport::HeadlessWorld& w) {
  return w->CreateGameObject("tweened").GetTransform();
}

}  // namespace

TEST(Sequence, PlaysItsEntriesInOrderOnTime) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  std::string log;
  const Sequence s = Tweens::NewSequence()
                         .Append(Tweens::MoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
                         .AppendInterval(0.25f)
                         .AppendCallback([&log] { log += "c"; })
                         // Reads its start when reached: x is 1 by then, not 0 as now.
                         .Append(Tweens::MoveX(t, 3.0f, 0.5f).SetEase(Ease::Linear))
                         .OnComplete([&log] { log += "done"; });
  // 0.5 + 0.25 + 0.5; the callback takes no time.
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  w.RunFrames(15);
  EXPECT_NEAR(t.Position().x, 0.5f, NEAR);
  // This makes 44 frames, 0.733 s: the first move is over and the interval still runs, so x rests
  // at 1 and the callback has not fired.
  w.RunFrames(15 + 14);
  EXPECT_EQ(t.Position().x, 1.0f);
  EXPECT_EQ(log, "");
  w.RunFrames(1);  // 0.75 s
  EXPECT_EQ(log, "c");
  w.RunFrames(15);
  EXPECT_NEAR(t.Position().x, 2.0f, NEAR);
  w.RunFrames(14);
  EXPECT_TRUE(s.IsPlaying());
  w.RunFrames(1);
  EXPECT_EQ(t.Position().x, 3.0f);
  EXPECT_EQ(log, "cdone");
  EXPECT_FALSE(s.IsActive());
  // The handle is already inactive on the completing frame, but the count is read one frame later,
  // after the manager has had another update.
  w.RunFrames(1);
  EXPECT_EQ(w->Tweens().ActiveCount(), 0u);
}

TEST(Sequence, JoinAndInsertPlayAlongside) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  bool called = false;
  Tweens::NewSequence()
      .Append(Tweens::MoveX(t, 2.0f, 0.5f).SetEase(Ease::Linear))
      .Join(Tweens::MoveY(t, 4.0f, 0.5f).SetEase(Ease::Linear))
      .Insert(0.25f, Tweens::MoveZ(t, 1.0f, 0.25f).SetEase(Ease::Linear))
      .InsertCallback(0.1f, [&called] { called = true; });
  // Six frames are 0.1 s, just enough to reach the inserted callback. Join shares the start of the
  // preceding Append, and the insert at 0.25 s ends with both at 0.5 s.
  w.RunFrames(6);
  EXPECT_TRUE(called);
  w.RunFrames(24);
  EXPECT_NEAR(t.Position().y, 4.0f, NEAR);
  EXPECT_EQ(t.Position(), glm::vec3(2.0f, 4.0f, 1.0f));
}

TEST(Sequence, AppendingToAPlayingSequencePlaysWhenReached) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  const Sequence s =
      Tweens::NewSequence().Append(Tweens::LocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear));
  w.RunFrames(20);
  // The magazine's bobs: appended long after the start, each plays after the ones before it.
  s.Append(Tweens::LocalMoveY(t, 0.0f, 0.5f).SetEase(Ease::Linear));
  s.Append(Tweens::LocalMoveY(t, 2.0f, 0.5f).SetEase(Ease::Linear));
  w.RunFrames(10);
  EXPECT_NEAR(t.LocalPosition().y, 1.0f, NEAR);
  w.RunFrames(15);
  EXPECT_NEAR(t.LocalPosition().y, 0.5f, NEAR);
  // Now at 75 frames, 1.25 s: the third tween is halfway from 0 to 2. It started from 0, where the
  // second one left y, and not from the value at the time of appending.
  w.RunFrames(30);
  EXPECT_NEAR(t.LocalPosition().y, 1.0f, NEAR);
  w.RunFrames(15);
  EXPECT_EQ(t.LocalPosition().y, 2.0f);
  EXPECT_FALSE(s.IsActive());

  // Kept after completing: it plays on into what is appended later.
  int completions = 0;
  // Auto-kill has to be off here: an empty sequence completes at once and would otherwise be gone
  // before anything could be appended. Each completion calls OnComplete again, hence 2 at the end.
  const Sequence kept =
      Tweens::NewSequence().SetAutoKill(false).OnComplete([&completions] { ++completions; });
  w.RunFrames(3);
  EXPECT_EQ(completions, 1);  // empty: done at once
  kept.Append(Tweens::LocalMoveX(t, 4.0f, 0.25f).SetEase(Ease::Linear));
  w.RunFrames(15);
  EXPECT_EQ(t.LocalPosition().x, 4.0f);
  EXPECT_EQ(completions, 2);

  // Gone: what is appended plays on its own, at once.
  const Sequence gone = Tweens::NewSequence();
  w.RunFrames(1);
  ASSERT_FALSE(gone.IsActive());
  const Tween alone = Tweens::LocalMoveZ(t, 3.0f, 0.25f);
  gone.Append(alone);
  w.RunFrames(15);
  EXPECT_EQ(t.LocalPosition().z, 3.0f);
}

TEST(Sequence, KillStopsEverythingInItAndKillOfATargetOnlyItsPart) {
  TestSupport::HeadlessWorld w;
  Transform& a = NewTransform(w);
  Transform& b = NewTransform(w);
  std::string log;
  const Sequence s = Tweens::NewSequence()
                         .Append(Tweens::MoveX(a, 1.0f, 0.25f).SetEase(Ease::Linear))
                         .Append(Tweens::MoveX(b, 1.0f, 0.25f).SetEase(Ease::Linear))
                         .AppendCallback([&log] { log += "after b"; })
                         .Append(Tweens::MoveY(a, 1.0f, 0.25f))
                         .OnComplete([&log] { log += ", done"; });
  w.RunFrames(20);
  // b's part stops; the timeline goes on with the same timing.
  EXPECT_EQ(Tweens::Kill(b), 1);
  const float bx = b.Position().x;
  w.RunFrames(10);
  EXPECT_EQ(log, "after b");
  EXPECT_EQ(b.Position().x, bx);
  w.RunFrames(5);
  // At 35 frames a's MoveY is under way. Killing the sequence freezes it there and skips
  // OnComplete, so the log stays unchanged.
  s.Kill();
  const float ay = a.Position().y;
  EXPECT_GT(ay, 0.0f);
  w.RunFrames(30);
  EXPECT_EQ(a.Position().y, ay);
  EXPECT_EQ(log, "after b");
  EXPECT_EQ(w->Tweens().ActiveCount(), 0u);

  // A sequence bound to a target goes with it, silently.
  Engine::GameObject& owner = w->CreateGameObject("magazine");
  const Sequence bound = Tweens::NewSequence().SetTarget(owner).AppendInterval(1.0f).AppendCallback(
      [&log] { log += ", never"; });
  w.RunFrames(10);
  w->Destroy(owner);
  // Together with the 10 frames before, this passes the 1 s mark where the callback would have
  // fired.
  w.RunFrames(60);
  EXPECT_FALSE(bound.IsActive());
  EXPECT_EQ(log, "after b");
}

TEST(Sequence, DestroyedTargetInsideASequenceStopsSilently) {
  TestSupport::HeadlessWorld w;
  Engine::GameObject& doomed = w->CreateGameObject("doomed");
  Transform& t = NewTransform(w);
  bool done = false;
  Tweens::NewSequence()
      .Append(Tweens::MoveX(doomed.GetTransform(), 1.0f, 0.5f))
      .Append(Tweens::MoveX(t, 1.0f, 0.5f))
      .OnComplete([&done] { done = true; });
  w.RunFrames(10);
  w->Destroy(doomed);
  // The total is 60 frames, 1 s: the second move keeps its slot from 0.5 to 1 s although the first
  // lost its target, and the sequence still completes.
  w.RunFrames(50);
  EXPECT_EQ(t.Position().x, 1.0f);
  EXPECT_TRUE(done);
}

TEST(Sequence, LoopsReplayTheTimeline) {
  struct Case {
    LoopType type;
    float end;
  };
  for (const Case c : {Case{LoopType::Restart, 2.0f}, Case{LoopType::Yoyo, 0.0f}}) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo" : "restart");
    TestSupport::HeadlessWorld w;
    Transform& t = NewTransform(w);
    int callbacks = 0;
    const Sequence s = Tweens::NewSequence()
                           .Append(Tweens::MoveX(t, 1.0f, 0.25f).SetEase(Ease::Linear))
                           .AppendCallback([&callbacks] { ++callbacks; })
                           .Append(Tweens::MoveX(t, 2.0f, 0.25f).SetEase(Ease::Linear))
                           .SetLoops(2, c.type);
    // At 0.45 s the second move is 0.2 / 0.25 = 0.8 done, so x = 1 + 0.8.
    w.RunFrames(27);
    EXPECT_NEAR(t.Position().x, 1.8f, NEAR);
    w.RunFrames(11);
    // 0.1333 s into the second loop: restart is back on the first tween, yoyo on its way down
    // through the second one.
    EXPECT_NEAR(t.Position().x, c.type == LoopType::Restart ? 0.53333f : 1.46667f, 1e-3f);
    w.RunFrames(22);
    EXPECT_EQ(t.Position().x, c.end);
    // The yoyo's backward pass crosses the callback's time without calling it again.
    EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
    EXPECT_FALSE(s.IsActive());
  }
}
