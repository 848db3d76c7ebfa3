/*
 * Exercises single tweens end to end: each test starts them on objects in a headless world, runs a
 * fixed number of 1/60 s frames and compares the result with a value worked out by hand. Tweens
 * are held through light handles that may outlive the tween, so the tests also check what a handle
 * reports after completion, kill or destruction of the target. Time scale, delay, looping and
 * callbacks all act through the world's update, which means that nothing moves until frames run,
 * except where a call such as Restart or a completing Kill writes the value at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "tests/support/HeadlessWorld.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Transform;
using Engine::Tween;
using Engine::Tweens;

namespace {

// Used for values read while a tween is running. End values are mostly compared with ==, since a
// finished tween must land on its end and not merely close to it.
constexpr float NEAR = 1e-4f;

/// Something with a float and a colour, like a slider or an image.
class ProbeValues : public Engine::Component {
 public:
  // Tweens reach these fields only through the getter and setter lambdas the tests pass; the
  // component itself serves as the target whose lifetime bounds the tween.
  float value = 0.0f;
  glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
};

Transform& NewTransform(TestSupport::HeadlessWorld& w, glm::vec3 position = glm::vec3(0.0f)) {
  Transform& t = w->CreateGameObject("tweened").GetTransform();
  t.SetPosition(position);
  return t;
}

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = NEAR) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Degrees between two rotations.
float AngleBetween(glm::quat a, glm::quat b) {
  // The absolute value makes q and -q, which are the same rotation, give 0 degrees. The cap at 1
  // guards acos: rounding can push the dot product of two equal unit quaternions slightly above 1,
  // and the result would be NaN.
  const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return glm::degrees(2.0f * std::acos(d));
}

}  // namespace

TEST(Tween, MoveEndsExactlyAfterItsDurationAndIsMidwayPerItsEasing) {
  struct Case {
    const char* name;
    // When false, SetEase is not called and the ease field is ignored, so the row tests the
    // default.
    bool setEase;
    Ease ease;
    float midway;  // eased fraction at half time
  };
  const Case cases[] = {
      {"default is OutQuad", false, Ease::Linear, 0.75f},
      {"Linear", true, Ease::Linear, 0.5f},
      {"InQuad", true, Ease::InQuad, 0.25f},
      {"InOutCubic", true, Ease::InOutCubic, 0.5f},
      {"OutBack", true, Ease::OutBack, 1.0876975f},
      {"OutBounce", true, Ease::OutBounce, 0.765625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld w;
    Transform& t = NewTransform(w, {1.0f, 2.0f, 3.0f});
    const glm::vec3 end{11.0f, -2.0f, 3.5f};
    Tween tween = Tweens::Move(t, end, 0.5f);
    if (c.setEase) tween.SetEase(c.ease);

    w.RunFrames(15);
    // The fraction may exceed 1: for OutBack x is 1 + 10 * 1.0876975 = 11.877, past the end at 11,
    // before it comes back.
    ExpectNear(t.Position(), glm::vec3(1.0f, 2.0f, 3.0f) + (end - glm::vec3(1, 2, 3)) * c.midway);
    // The 29th frame must still be playing and the 30th, at 0.5 s, must finish. This catches a
    // tween that ends a frame early or late.
    w.RunFrames(14);
    EXPECT_TRUE(tween.IsPlaying());
    w.RunFrames(1);
    EXPECT_EQ(t.Position(), end);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST(Tween, EveryTransformKindEndsExactlyOnItsEndValue) {
  struct Case {
    const char* name;
    Tween (*start)(Transform&);
    // Rows reading world position or rotation allow a small tolerance, because the value passes
    // through the parent's transform or a quaternion conversion. Local position and scale are
    // compared exactly.
    bool (*ended)(const Transform&);
  };
  const Case cases[] = {
      {"LocalMove",
       [](Transform& t) {
         return Tweens::LocalMove(t, {1, 2, 3}, 0.2f);
       },
       [](const Transform& t) { return t.LocalPosition() == glm::vec3(1, 2, 3); }},
      {"MoveZ", [](Transform& t) { return Tweens::MoveZ(t, 7.0f, 0.2f); },
       [](const Transform& t) { return std::abs(t.Position().z - 7.0f) < 1e-5f; }},
      {"LocalMoveY", [](Transform& t) { return Tweens::LocalMoveY(t, -3.0f, 0.2f); },
       [](const Transform& t) { return t.LocalPosition().y == -3.0f; }},
      {"Scale vector", [](Transform& t) { return Tweens::Scale(t, glm::vec3(2, 3, 4), 0.2f); },
       [](const Transform& t) { return t.LocalScale() == glm::vec3(2, 3, 4); }},
      {"Scale uniform", [](Transform& t) { return Tweens::Scale(t, 0.5f, 0.2f); },
       [](const Transform& t) { return t.LocalScale() == glm::vec3(0.5f); }},
      {"LocalRotate Euler",
       [](Transform& t) { return Tweens::LocalRotate(t, glm::vec3(0, 90, 0), 0.2f); },
       [](const Transform& t) {
         return AngleBetween(t.LocalRotation(), Engine::QuatFromEuler({0, 90, 0})) < 1e-2f;
       }},
      {"Rotate quaternion",
       [](Transform& t) {
         return Tweens::Rotate(t, glm::angleAxis(1.0f, glm::vec3(1, 0, 0)), 0.2f);
       },
       [](const Transform& t) {
         return AngleBetween(t.Rotation(), glm::angleAxis(1.0f, glm::vec3(1, 0, 0))) < 1e-2f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld w;
    // Under a moved, turned, scaled parent, so that world and local values differ.
    Transform& parent = NewTransform(w, {5, 0, 0});
    parent.SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    parent.SetLocalScale(glm::vec3(2.0f));
    Transform& t = w->CreateGameObject("child", &parent).GetTransform();
    const Tween tween = c.start(t);
    // 0.2 s is 12 frames, so after 11 the end must not be reached yet, even within the tolerance
    // of the row's check.
    w.RunFrames(11);
    EXPECT_FALSE(c.ended(t));
    w.RunFrames(1);
    EXPECT_TRUE(c.ended(t));
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST(Tween, DelayPassesBeforeTheStartValueIsRead) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  const Tween tween = Tweens::MoveX(t, 11.0f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  w.RunFrames(10);
  EXPECT_EQ(t.Position().x, 0.0f);
  // Something else moves the object during the delay: the tween starts from there.
  t.SetPosition({1.0f, 4.0f, 0.0f});
  // Five frames finish the 0.25 s delay and 15 cover half of the move, which now runs from 1 to
  // 11: x = 1 + 10 * 0.5 = 6. Had the start been read at creation, x would be 5.5. The y of 4
  // survives because MoveX leaves the other axes alone.
  w.RunFrames(5 + 15);
  EXPECT_NEAR(t.Position().x, 6.0f, NEAR);
  EXPECT_EQ(t.Position().y, 4.0f);
  w.RunFrames(15);
  EXPECT_EQ(t.Position().x, 11.0f);
  EXPECT_FALSE(tween.IsActive());
}

TEST(Tween, TimeScaleZeroFreezesTweensAndTheirDelays) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  int updates = 0;
  const Tween tween =
      Tweens::MoveX(t, 10.0f, 0.5f).SetDelay(0.1f).SetEase(Ease::Linear).OnUpdate([&updates] {
        ++updates;
      });
  Engine::Time::SetTimeScale(0.0f);
  // Two seconds of frames at scale 0 add no tween time and do not call OnUpdate, although the
  // tween still counts as playing.
  w.RunFrames(120);
  EXPECT_EQ(t.Position().x, 0.0f);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(tween.IsPlaying());
  Engine::Time::SetTimeScale(1.0f);
  // The full 0.1 s delay is still due, 6 frames, followed by half of the 0.5 s move.
  w.RunFrames(6 + 15);
  EXPECT_NEAR(t.Position().x, 5.0f, NEAR);
  // Half speed: the second half takes twice as many frames.
  Engine::Time::SetTimeScale(0.5f);
  // The remaining 0.25 s advances by 1/120 s per frame and so needs 30 frames; 29 leave it just
  // short.
  w.RunFrames(29);
  EXPECT_TRUE(tween.IsActive());
  w.RunFrames(1);
  EXPECT_EQ(t.Position().x, 10.0f);
  EXPECT_FALSE(tween.IsActive());
}

TEST(Tween, LoopsEndWhereTheirTypeSaysAndCompleteOnce) {
  struct Case {
    int loops;
    LoopType type;
    float atOneAndAHalf;  // x after 1.5 loop durations
    float end;
  };
  const Case cases[] = {
      {2, LoopType::Restart, 5.0f, 10.0f},
      {2, LoopType::Yoyo, 5.0f, 0.0f},
      {3, LoopType::Yoyo, 5.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
    TestSupport::HeadlessWorld w;
    Transform& t = NewTransform(w);
    int completions = 0;
    const Tween tween = Tweens::MoveX(t, 10.0f, 0.5f)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.loops, c.type)
                            .OnComplete([&completions] { ++completions; });
    // 45 frames are 0.75 s, one and a half loops of 0.5 s. Restart is halfway up again and yoyo
    // halfway back or up, so x is 5 in every row and only the end value tells the types apart.
    w.RunFrames(45);
    EXPECT_NEAR(t.Position().x, c.atOneAndAHalf, NEAR);
    // Stops one frame before the last loop ends: 60 - 45 - 1 = 14 frames for two loops, 44 for
    // three. Inner loop ends must not have called OnComplete.
    w.RunFrames(30 * c.loops - 45 - 1);
    EXPECT_EQ(completions, 0);
    w.RunFrames(1);
    EXPECT_EQ(t.Position().x, c.end);
    EXPECT_EQ(completions, 1);
    w.RunFrames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST(Tween, EndlessYoyoKeepsGoingUntilKilled) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  bool completed = false;
  const Tween tween = Tweens::LocalMoveY(t, 1.0f, 0.25f)
                          .SetEase(Ease::Linear)
                          .SetLoops(-1, LoopType::Yoyo)
                          .OnComplete([&completed] { completed = true; });
  // An odd number of 0.25 s loops ends at the top and an even one at the bottom, which is why 15
  // more frames bring y back to 0. The long run would also show drift from summed frame times.
  w.RunFrames(15 * 41);  // 41 quarter seconds: on the way up, at the top
  EXPECT_NEAR(t.LocalPosition().y, 1.0f, NEAR);
  w.RunFrames(15);
  EXPECT_NEAR(t.LocalPosition().y, 0.0f, NEAR);
  EXPECT_TRUE(tween.IsPlaying());
  // Kill without the complete flag leaves the value where it is and does not call OnComplete.
  tween.Kill();
  w.RunFrames(5);
  EXPECT_NEAR(t.LocalPosition().y, 0.0f, NEAR);
  EXPECT_FALSE(completed);
}

TEST(Tween, AutoKillOffKeepsTheCompletedTweenForRestart) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  int completions = 0;
  const Tween tween = Tweens::MoveX(t, 4.0f, 0.25f)
                          .SetEase(Ease::Linear)
                          .SetAutoKill(false)
                          .OnComplete([&completions] { ++completions; });
  w.RunFrames(30);
  EXPECT_EQ(t.Position().x, 4.0f);
  EXPECT_EQ(completions, 1);
  // With auto-kill off a finished tween is active and complete but not playing; the handle stays
  // usable until an explicit Kill.
  EXPECT_TRUE(tween.IsActive());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());

  tween.Restart();
  EXPECT_EQ(t.Position().x, 0.0f);  // rewound at once
  EXPECT_TRUE(tween.IsPlaying());
  w.RunFrames(15);
  EXPECT_EQ(t.Position().x, 4.0f);
  EXPECT_EQ(completions, 2);
  tween.Kill();
  EXPECT_FALSE(tween.IsActive());
}

TEST(Tween, ChangeEndValueRestartsFromTheCurrentValueOrKeepsItsTime) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  const Tween tween = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);
  w.RunFrames(30);
  ASSERT_NEAR(t.Position().x, 5.0f, NEAR);

  // The true flag takes the current x of 5 as the new start and begins the full 1 s again, so the
  // tween needs 60 more frames.
  tween.ChangeEndValue(-5.0f, true);
  w.RunFrames(30);
  EXPECT_NEAR(t.Position().x, 0.0f, NEAR);  // from 5 to -5, half way
  w.RunFrames(30);
  EXPECT_EQ(t.Position().x, -5.0f);
  EXPECT_FALSE(tween.IsActive());

  // Without restart the tween keeps its time and its start, and heads for the new end.
  Transform& other = NewTransform(w);
  const Tween second = Tweens::Move(other, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  w.RunFrames(30);
  // Half the time is already used. After 15 more frames the tween is at 0.75 of a path still
  // starting at 0, giving 20 * 0.75 = 15; a restart from the current value would give 8.75.
  second.ChangeEndValue(glm::vec3(20, 0, 0), false);
  w.RunFrames(15);
  EXPECT_NEAR(other.Position().x, 15.0f, NEAR);
  w.RunFrames(15);
  EXPECT_EQ(other.Position().x, 20.0f);
}

TEST(Tween, KillAllOfATargetStopsOnlyItsTweens) {
  for (const bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "no complete");
    TestSupport::HeadlessWorld w;
    Transform& t = NewTransform(w);
    Transform& other = NewTransform(w);
    int completions = 0;
    Tweens::MoveX(t, 10.0f, 1.0f).OnComplete([&completions] { ++completions; });
    Tweens::Scale(t, 3.0f, 1.0f).SetDelay(0.5f).OnComplete([&completions] { ++completions; });
    const Tween others = Tweens::MoveX(other, 10.0f, 1.0f);
    // Ten frames are 0.167 s, so the move is under way while the scale tween is still waiting out
    // its 0.5 s delay.
    w.RunFrames(10);
    const float x = t.Position().x;

    // The waiting tween counts too, hence 2. With complete set it also jumps to its end value and
    // calls OnComplete, although it never started moving.
    EXPECT_EQ(Tweens::Kill(t, complete), 2);
    EXPECT_FALSE(Tweens::IsTweening(t));
    if (complete) {
      EXPECT_EQ(t.Position().x, 10.0f);
      EXPECT_EQ(t.LocalScale(), glm::vec3(3.0f));
      EXPECT_EQ(completions, 2);
    } else {
      EXPECT_EQ(t.Position().x, x);
      EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
      EXPECT_EQ(completions, 0);
    }
    // With the 10 frames before, this is enough for the other object's 1 s move to finish, which
    // shows that it was not touched.
    w.RunFrames(60);
    EXPECT_EQ(t.Position().x, complete ? 10.0f : x);
    EXPECT_EQ(other.Position().x, 10.0f);
    EXPECT_FALSE(others.IsActive());
  }
}

TEST(Tween, DestroyedTargetStopsItsTweensSilently) {
  TestSupport::HeadlessWorld w;
  Engine::GameObject& go = w->CreateGameObject("doomed");
  auto& probe = go.AddComponent<ProbeValues>();
  int calls = 0;
  const Tween move =
      Tweens::Move(go.GetTransform(), {5, 5, 5}, 1.0f).OnUpdate([&calls] { ++calls; });
  const Tween value = Tweens::To(
      probe, [p = &probe] { return p->value; }, [p = &probe](float v) { p->value = v; }, 1.0f,
      1.0f);
  // Adding 100 makes a wrong completion stand out from the single steps that the move's OnUpdate
  // adds to the same counter.
  const Tween delayed = Tweens::Alpha(
                            probe, [p = &probe] { return p->colour; },
                            [p = &probe](glm::vec4 c) { p->colour = c; }, 0.0f, 1.0f)
                            .SetDelay(0.5f)
                            .OnComplete([&calls] { calls += 100; });
  w.RunFrames(5);
  EXPECT_EQ(calls, 5);
  EXPECT_GT(probe.value, 0.0f);

  w->Destroy(go);  // freed at the end of this frame; the tweens must not touch it after that
  w.RunFrames(1);
  // Read after the frame in which the object is freed, because the tween may still step during
  // that frame; only later calls would be wrong.
  const int callsAtDestroy = calls;
  // 90 frames cover even the delayed tween's 0.5 s + 1 s, so any of the three that survived would
  // have shown itself by now.
  w.RunFrames(90);
  EXPECT_EQ(calls, callsAtDestroy);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_FALSE(delayed.IsActive());
  EXPECT_EQ(w->Tweens().ActiveCount(), 0u);
}

TEST(Tween, JumpRisesByItsPowerMidwayAndEndsOnTheEnd) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  // Default easing on the move, linear time on the arc: at half time x is at 0.75, y at the top.
  const Tween one = Tweens::Jump(t, {4, 0, 0}, 2.0f, 1, 1.0f);
  w.RunFrames(30);
  ExpectNear(t.Position(), {3.0f, 2.0f, 0.0f});
  w.RunFrames(30);
  EXPECT_EQ(t.Position(), glm::vec3(4, 0, 0));
  EXPECT_FALSE(one.IsActive());

  // Two jumps: tops at a quarter and three quarters, down between them; up from a raised end.
  Transform& u = NewTransform(w, {0, 1, 0});
  Tweens::LocalJump(u, {0, 3, 8}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  // A quarter of the way the straight path has y = 1 + 2 * 0.25 = 1.5, and the first of the two
  // arcs adds its full height of 1. At half time the arc adds 0 and y is the path's 2.
  w.RunFrames(15);
  ExpectNear(u.LocalPosition(), {0.0f, 1.5f + 1.0f, 2.0f});
  w.RunFrames(15);
  ExpectNear(u.LocalPosition(), {0.0f, 2.0f, 4.0f});
  w.RunFrames(30);
  EXPECT_EQ(u.LocalPosition(), glm::vec3(0, 3, 8));
}

TEST(Tween, RotationTakesTheShortestWay) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  t.SetLocalEulerAngles({0, 350, 0});
  Tweens::LocalRotate(t, glm::vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
  // From 350 to 10 degrees is 20 degrees through 0, so a quarter of the time gives 355.
  // Interpolating the Euler numbers would turn back through 180 instead.
  w.RunFrames(15);
  EXPECT_NEAR(t.LocalEulerAngles().y, 355.0f, 0.01f);
  w.RunFrames(15);
  EXPECT_LT(AngleBetween(t.LocalRotation(), glm::quat(1, 0, 0, 0)), 0.01f);  // through 0
  w.RunFrames(30);
  EXPECT_NEAR(t.LocalEulerAngles().y, 10.0f, 0.01f);

  // World rotation under a turned parent, to an end given as a quaternion of the other sign.
  Transform& parent = NewTransform(w);
  parent.SetRotation(Engine::QuatFromEuler({0, 90, 0}));
  Transform& child = w->CreateGameObject("child", &parent).GetTransform();
  child.SetRotation(Engine::QuatFromEuler({0, 350, 0}));
  // A negated quaternion describes the same rotation, so the halfway point must still be the
  // identity in world space, whichever sign the end has and whatever the parent's turn.
  Tweens::Rotate(child, -Engine::QuatFromEuler({0, 10, 0}), 1.0f).SetEase(Ease::Linear);
  w.RunFrames(30);
  EXPECT_LT(AngleBetween(child.Rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
}

TEST(Tween, CallbacksMayKillAndStartTweensDuringUpdate) {
  TestSupport::HeadlessWorld w;
  Transform& a = NewTransform(w);
  Transform& b = NewTransform(w);
  Transform& c = NewTransform(w);
  Transform& d = NewTransform(w);
  Tween tb = Tweens::MoveX(b, 10.0f, 1.0f);
  Tweens::MoveX(c, 10.0f, 1.0f);
  Tweens::MoveY(c, 10.0f, 1.0f);
  // These handles are declared before they are assigned because the callback captures them by
  // reference and reads them when it runs, after the assignment. They must outlive the frames in
  // which it can be called.
  Tween started;
  Tween ta;
  // a's tween updates after those of b and c: they have moved one frame, then stop.
  ta = Tweens::MoveX(a, 10.0f, 1.0f).OnUpdate([&] {
    tb.Kill();
    Tweens::Kill(c);
    ta.Kill();  // itself, from its own callback
    started = Tweens::MoveX(d, 10.0f, 1.0f).SetEase(Ease::Linear);
  });
  w.RunFrames(1);
  const float bx = b.Position().x;
  const glm::vec3 cAtKill = c.Position();
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(c));
  // Created during the tween update: first moves in the next frame.
  EXPECT_TRUE(started.IsPlaying());
  EXPECT_EQ(d.Position().x, 0.0f);
  // The tween started in the callback now takes its first 1/60 s step, 10 / 60 = 0.167, while the
  // killed ones stay where they stopped.
  w.RunFrames(1);
  EXPECT_NEAR(d.Position().x, 10.0f / 60.0f, NEAR);
  EXPECT_EQ(b.Position().x, bx);
  EXPECT_EQ(c.Position(), cAtKill);

  // A chain: each completion starts the next tween on the same object.
  Transform& e = NewTransform(w);
  int links = 0;
  Tween chain;
  chain = Tweens::MoveX(e, 1.0f, 0.1f).OnComplete([&] {
    ++links;
    // The handle is replaced from inside the completion callback of the tween it refers to. The
    // second tween takes over at x = 1, where the first one ended.
    chain = Tweens::MoveX(e, 2.0f, 0.1f).OnComplete([&] { ++links; });
  });
  // The two links need 6 frames each, so 20 leave room for the frame in which the second is
  // created.
  w.RunFrames(20);
  EXPECT_EQ(links, 2);
  EXPECT_EQ(e.Position().x, 2.0f);

  // Completing itself from its own per-step callback (which runs again on the way to the end)
  // ends it once, on its end value.
  Transform& f = NewTransform(w);
  int ends = 0;
  Tween self;
  self = Tweens::MoveX(f, 3.0f, 1.0f).OnUpdate([&self] { self.Complete(); }).OnComplete([&ends] {
    ++ends;
  });
  w.RunFrames(2);
  EXPECT_EQ(f.Position().x, 3.0f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(self.IsActive());
}

TEST(Tween, StaleHandleNeverTouchesTheTweenThatReusedItsRecord) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  const Tween old = Tweens::MoveX(t, 10.0f, 1.0f);
  old.Kill();
  w.RunFrames(1);  // the record is freed
  const Tween fresh = Tweens::MoveY(t, 10.0f, 1.0f).SetEase(Ease::Linear);
  // The rest of the test proves something only if the new tween really took over the old slot,
  // hence an assert and not an expectation.
  ASSERT_EQ(fresh.Id().slot, old.Id().slot);
  old.SetDelay(5.0f);
  old.Pause();
  // If a stale handle got through, each of the three calls would show: the delay or pause would
  // hold y at 0, and the completing kill would put it at 10 instead of 5 after half a second.
  old.Kill(true);
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  w.RunFrames(30);
  EXPECT_NEAR(t.Position().y, 5.0f, NEAR);
  EXPECT_EQ(t.Position().x, 0.0f);

  // A handle from an earlier World finds nothing in this one.
  TestSupport::HeadlessWorld next;
  Transform& n = NewTransform(next);
  const Tween there = Tweens::MoveX(n, 1.0f, 1.0f);
  // Ids must differ between worlds as well, or a handle kept from one could steer a tween in the
  // next.
  EXPECT_NE(there.Id(), fresh.Id());
  EXPECT_FALSE(Tween(fresh.Id()).IsActive());
}

TEST(Tween, PauseHoldsTheTweenWhereItIs) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  const Tween tween = Tweens::MoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);
  w.RunFrames(30);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  // Paused frames use up no tween time, so the 30 frames after Play are exactly the half that was
  // left.
  w.RunFrames(30);
  EXPECT_NEAR(t.Position().x, 5.0f, NEAR);
  tween.Play();
  w.RunFrames(30);
  EXPECT_EQ(t.Position().x, 10.0f);
}

TEST(Tween, GenericValuesColoursAndPlainValues) {
  TestSupport::HeadlessWorld w;
  auto& probe = w->CreateGameObject("ui").AddComponent<ProbeValues>();
  Tweens::To(
      probe, [p = &probe] { return p->value; }, [p = &probe](float v) { p->value = v; }, 8.0f, 0.5f)
      .SetEase(Ease::Linear);
  // A local that the lambdas capture by reference, so it has to outlive the frames run below. The
  // probe is passed only as the target.
  glm::vec2 anchored{0.0f, 0.0f};
  Tweens::To(
      probe, [&anchored] { return anchored; }, [&anchored](glm::vec2 v) { anchored = v; },
      glm::vec2(100.0f, -50.0f), 0.5f)
      .SetEase(Ease::Linear);
  // Alpha only: a colour change made meanwhile to rgb survives.
  Tweens::Alpha(
      probe, [p = &probe] { return p->colour; }, [p = &probe](glm::vec4 c) { p->colour = c; }, 0.0f,
      0.5f)
      .SetEase(Ease::Linear);
  float plain = -1.0f;
  // This tween has no target, so it is ended through its id. It lasts 1 s and is still running
  // when the 0.5 s tweens are done, and KillId therefore finds it.
  const Tween value = Tweens::Value(2.0f, 4.0f, 1.0f, [&plain](float v) { plain = v; })
                          .SetEase(Ease::Linear)
                          .SetId(7);

  w.RunFrames(15);
  EXPECT_NEAR(probe.value, 4.0f, NEAR);
  EXPECT_NEAR(anchored.x, 50.0f, 1e-3f);
  EXPECT_NEAR(anchored.y, -25.0f, 1e-3f);
  EXPECT_NEAR(probe.colour.a, 0.5f, NEAR);
  EXPECT_NEAR(plain, 2.5f, NEAR);
  // Turns the colour red halfway while keeping the tweened alpha. The Alpha tween must write only
  // alpha over the current colour; restoring the rgb it read at the start would bring back white.
  probe.colour = {1.0f, 0.0f, 0.0f, probe.colour.a};
  w.RunFrames(15);
  EXPECT_EQ(probe.value, 8.0f);
  EXPECT_EQ(anchored, glm::vec2(100.0f, -50.0f));
  EXPECT_EQ(probe.colour, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));

  EXPECT_EQ(Tweens::KillId(7), 1);
  EXPECT_FALSE(value.IsActive());
  const float stopped = plain;
  w.RunFrames(10);
  EXPECT_EQ(plain, stopped);
}

TEST(Tween, MovesOnDifferentAxesRunTogether) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w, {1, 1, 1});
  Tweens::MoveX(t, 5.0f, 0.5f);
  Tweens::MoveY(t, -5.0f, 0.25f).SetDelay(0.1f);
  // The y move ends after 0.1 + 0.25 = 0.35 s, during the x move. Both survive because neither
  // writes the other's axis.
  w.RunFrames(30);
  EXPECT_EQ(t.Position(), glm::vec3(5.0f, -5.0f, 1.0f));
}

TEST(Tween, StartedFromAComponentUpdateAdvancesInTheSameFrame) {
  class Starter : public Engine::Component {
   public:
    Tween tween;
    void Update() override {
      // A default handle is inactive, so the first Update starts the tween; while it runs, the
      // check keeps later frames from stacking new ones.
      if (!tween.IsActive())
        tween = Tweens::MoveX(GetTransform(), 60.0f, 1.0f).SetEase(Ease::Linear);
    }
  };
  TestSupport::HeadlessWorld w;
  Engine::GameObject& go = w->CreateGameObject("starter");
  go.AddComponent<Starter>();
  w.RunFrames(1);
  // Tweens are stepped after component updates: one frame gives 60 / 60 = 1. The reverse order
  // would leave x at 0 until the next frame.
  EXPECT_NEAR(go.GetTransform().Position().x, 1.0f, NEAR);
}

TEST(Tween, SteadyPlayReusesRecords) {
  TestSupport::HeadlessWorld w;
  Transform& t = NewTransform(w);
  for (int frame = 0; frame < 300; ++frame) {
    // The handle is dropped on purpose: the world owns the tween, which finishes and frees its
    // record without it.
    Tweens::MoveX(t, static_cast<float>(frame), 0.05f);
    w.RunFrames(1);
  }
  // At most four tweens of 0.05 s are alive at once at 60 fps.
  EXPECT_LE(w->Tweens().PoolSize(), 5u);
  w.RunFrames(5);
  EXPECT_EQ(w->Tweens().ActiveCount(), 0u);
}
