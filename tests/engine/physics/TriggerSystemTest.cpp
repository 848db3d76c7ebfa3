#include "engine/physics/TriggerSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using Engine::BoxCollider;
using Engine::GameObject;
using Engine::MovingBody;

// Records the names of the objects whose colliders it hears about.
class TriggerProbe : public Engine::Component {
 public:
  std::vector<std::string> enters;
  std::vector<std::string> exits;
  std::function<void(BoxCollider&)> onEnter;
  /// Optional: every enter heard by the probes that share it, as "Self<-Other".
  std::vector<std::string>* journal = nullptr;

  void OnTriggerEnter(BoxCollider& other) override {
    enters.push_back(other.Name());
    if (journal) journal->push_back(Name() + "<-" + other.Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(BoxCollider& other) override { exits.push_back(other.Name()); }
};

// Moves its object along +Z by a fixed distance every physics step.
class StepMover : public Engine::Component {
 public:
  float perStep = 0.0f;

  void FixedUpdate() override {
    GetTransform().SetPosition(GetTransform().Position() + glm::vec3(0.0f, 0.0f, perStep));
  }
};

struct Body {
  GameObject& object;
  BoxCollider& collider;
  TriggerProbe& probe;
};

Body MakeBox(Engine::World& world, const std::string& name, glm::vec3 position,
             glm::vec3 size = glm::vec3(1.0f), bool moving = false,
             glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
  GameObject& object = world.CreateGameObject(name);
  object.GetTransform().SetPosition(position);
  object.GetTransform().SetRotation(rotation);
  if (moving) object.AddComponent<MovingBody>();
  BoxCollider& collider = object.AddComponent<BoxCollider>();
  collider.SetSize(size);
  return {object, collider, object.AddComponent<TriggerProbe>()};
}

using Names = std::vector<std::string>;

glm::quat Turn(float degrees, glm::vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), axis);
}

TEST(TriggerSystem, EnterOnceWhileOverlappingThenExitWhenApart) {
  TestSupport::HeadlessWorld world;
  Body hand = MakeBox(*world, "Hand", {0, 0, 0}, glm::vec3(1.0f), true);
  Body sign = MakeBox(*world, "Sign", {0.5f, 0.5f, 0.5f});
  // Every enabled component of the carrying object hears it; a disabled one does not.
  TriggerProbe& second = sign.object.AddComponent<TriggerProbe>();
  TriggerProbe& disabled = sign.object.AddComponent<TriggerProbe>();
  disabled.SetEnabled(false);

  world.RunFor(1.0);
  EXPECT_EQ(hand.probe.enters, Names{"Sign"});
  EXPECT_EQ(sign.probe.enters, Names{"Hand"});
  EXPECT_EQ(second.enters, Names{"Hand"});
  EXPECT_TRUE(disabled.enters.empty());
  EXPECT_TRUE(world->Triggers().InContact(hand.collider, sign.collider));
  EXPECT_TRUE(hand.probe.exits.empty());

  hand.object.GetTransform().SetPosition({0, 0, 3});
  world.RunFor(0.5);
  EXPECT_EQ(hand.probe.exits, Names{"Sign"});
  EXPECT_EQ(sign.probe.exits, Names{"Hand"});
  EXPECT_EQ(hand.probe.enters.size(), 1u);
  EXPECT_EQ(world->Triggers().ContactCount(), 0u);

  hand.object.GetTransform().SetPosition({0, 0, 0});
  world.RunFor(0.5);
  EXPECT_EQ(hand.probe.enters, (Names{"Sign", "Sign"}));
}

TEST(TriggerSystem, DisableAndEnableWhileOverlappingReportsAgain) {
  struct Case {
    const char* name;
    std::function<void(Body&, bool)> setOn;
  };
  const Case cases[] = {
      {"collider", [](Body& b, bool on) { b.collider.SetEnabled(on); }},
      {"object", [](Body& b, bool on) { b.object.SetActive(on); }},
      {"parent",
       [](Body& b, bool on) { b.object.GetTransform().Parent()->GetGameObject().SetActive(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld world;
    Body bullet = MakeBox(*world, "Bullet", {0, 0, 0}, glm::vec3(1.0f), true);
    Body block = MakeBox(*world, "Block", {0, 0, 0.5f});
    GameObject& holder = world->CreateGameObject("Holder");
    block.object.GetTransform().SetParent(&holder.GetTransform());
    world.RunFor(0.2);
    ASSERT_EQ(block.probe.enters, Names{"Bullet"});
    EXPECT_EQ(world->Triggers().ColliderCount(), 2u);

    c.setOn(block, false);
    EXPECT_EQ(world->Triggers().ColliderCount(), 1u);
    EXPECT_EQ(world->Triggers().ContactCount(), 0u);
    world.RunFor(0.2);
    c.setOn(block, true);
    world.RunFor(0.2);
    EXPECT_EQ(block.probe.enters, (Names{"Bullet", "Bullet"}));
    EXPECT_EQ(bullet.probe.enters, (Names{"Block", "Block"}));
    // Leaving by being disabled is not an exit.
    EXPECT_TRUE(bullet.probe.exits.empty());
  }
}

TEST(TriggerSystem, PairsThatNeverMeet) {
  TestSupport::HeadlessWorld world;
  Body wallA = MakeBox(*world, "WallA", {0, 0, 0});
  Body wallB = MakeBox(*world, "WallB", {0, 0, 0.5f});
  // Two colliders of one moving object overlap each other but never meet.
  Body gun = MakeBox(*world, "Gun", {20, 0, 0}, glm::vec3(1.0f), true);
  BoxCollider& muzzle = gun.object.AddComponent<BoxCollider>();
  muzzle.SetCenter({0, 0, 0.5f});
  // Two non-triggers produce no trigger contacts even when one moves.
  Body solidA = MakeBox(*world, "SolidA", {40, 0, 0}, glm::vec3(1.0f), true);
  Body solidB = MakeBox(*world, "SolidB", {40, 0, 0.5f});
  solidA.collider.SetIsTrigger(false);
  solidB.collider.SetIsTrigger(false);

  world.RunFor(0.5);
  EXPECT_EQ(world->Triggers().ColliderCount(), 6u);
  EXPECT_EQ(world->Triggers().ContactCount(), 0u);
  for (const Body* b : {&wallA, &wallB, &gun, &solidA, &solidB}) {
    EXPECT_TRUE(b->probe.enters.empty()) << b->object.Name();
  }

  // A static collider that gains an enabled moving body meets its neighbour, and loses it again
  // (an exit) when the body is disabled.
  MovingBody& body = wallA.object.AddComponent<MovingBody>();
  world.RunFor(0.1);
  EXPECT_EQ(wallA.probe.enters, Names{"WallB"});
  body.SetEnabled(false);
  world.RunFor(0.1);
  EXPECT_EQ(wallA.probe.exits, Names{"WallB"});
  EXPECT_EQ(world->Triggers().ContactCount(), 0u);
}

TEST(TriggerSystem, MovingBodyOnAncestorCountsForChildCollider) {
  TestSupport::HeadlessWorld world;
  GameObject& hand = world->CreateGameObject("Hand");
  hand.AddComponent<MovingBody>();
  GameObject& stand = world->CreateGameObject("Stand");
  Body gun = MakeBox(*world, "Gun", {0, 0, 0});
  gun.object.GetTransform().SetParent(&stand.GetTransform());
  Body board = MakeBox(*world, "Board", {0, 0, 0.5f});
  auto* handProbe = &hand.AddComponent<TriggerProbe>();

  world.RunFor(0.2);
  EXPECT_TRUE(gun.probe.enters.empty()) << "the gun stands on a static stand";
  EXPECT_FALSE(gun.collider.IsMoving());

  // Attached to the hand, keeping its world pose: the gun's collider now belongs to a moving body.
  gun.object.GetTransform().SetParent(&hand.GetTransform());
  EXPECT_TRUE(gun.collider.IsMoving());
  world.RunFor(0.1);
  EXPECT_EQ(gun.probe.enters, Names{"Board"});
  EXPECT_EQ(board.probe.enters, Names{"Gun"});
  // Delivered to the object that carries the collider, not to the moving body's object.
  EXPECT_TRUE(handProbe->enters.empty());
}

TEST(TriggerSystem, OrientedBoxesAreTestedExactly) {
  struct Case {
    const char* name;
    glm::vec3 sizeA;
    glm::quat turnA;
    glm::vec3 positionB;
    glm::vec3 sizeB;
    glm::quat turnB;
    bool boundsOverlap;
    bool meet;
  };
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat yaw45 = Turn(45.0f, {0, 1, 0});
  const glm::vec3 plankNormal = yaw45 * glm::vec3(0, 0, 1);
  // Crossed ridges (one cube rolled about X, one about Z), the whole pair tilted 30 degrees about
  // Z so that the only separating axis, the cross of the two ridges, is no world axis.
  const glm::quat tilt = Turn(30.0f, {0, 0, 1});
  const glm::quat ridgeA = tilt * Turn(45.0f, {1, 0, 0});
  const glm::quat ridgeB = tilt * Turn(45.0f, {0, 0, 1});
  const Case cases[] = {
      // Thin planks turned 45 degrees side by side: their bounds overlap widely, they do not.
      {"parallel planks apart",
       {4, 1, 0.2f},
       yaw45,
       plankNormal * 0.5f,
       {4, 1, 0.2f},
       yaw45,
       true,
       false},
      {"parallel planks touching",
       {4, 1, 0.2f},
       yaw45,
       plankNormal * 0.15f,
       {4, 1, 0.2f},
       yaw45,
       true,
       true},
      {"diamond off a cube's corner",
       {1, 1, 1},
       none,
       {0.9f, 0, 0.9f},
       {1, 1, 1},
       yaw45,
       true,
       false},
      {"diamond tip into a cube's face",
       {1, 1, 1},
       none,
       {1.15f, 0, 0},
       {1, 1, 1},
       yaw45,
       true,
       true},
      {"crossed ridges apart",
       {1, 1, 1},
       ridgeA,
       tilt * glm::vec3(0, 1.5f, 0),
       {1, 1, 1},
       ridgeB,
       true,
       false},
      {"crossed ridges touching",
       {1, 1, 1},
       ridgeA,
       tilt * glm::vec3(0, 1.38f, 0),
       {1, 1, 1},
       ridgeB,
       true,
       true},
      // Equal orientations make every edge-cross axis null; the face axes must decide.
      {"aligned cubes overlapping",
       {1, 1, 1},
       yaw45,
       yaw45 * glm::vec3(0.99f, 0, 0),
       {1, 1, 1},
       yaw45,
       true,
       true},
      {"aligned cubes apart",
       {1, 1, 1},
       yaw45,
       yaw45 * glm::vec3(1.01f, 0, 0),
       {1, 1, 1},
       yaw45,
       true,
       false},
      // A flat gate (zero thickness) keeps its normal.
      {"stick through a flat gate",
       {2, 2, 0},
       Turn(30.0f, {0, 1, 0}),
       {0, 0, 0.3f},
       {0.2f, 0.2f, 0.8f},
       none,
       true,
       true},
      {"stick before a flat gate",
       {2, 2, 0},
       Turn(30.0f, {0, 1, 0}),
       {0.6f, 0, 0.3f},
       {0.2f, 0.2f, 0.8f},
       none,
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld world;
    Body a = MakeBox(*world, "A", {0, 0, 0}, c.sizeA, true, c.turnA);
    Body b = MakeBox(*world, "B", c.positionB, c.sizeB, false, c.turnB);
    const Engine::Aabb boundsA = a.collider.WorldBounds();
    const Engine::Aabb boundsB = b.collider.WorldBounds();
    EXPECT_EQ(glm::all(glm::lessThanEqual(boundsA.min, boundsB.max)) &&
                  glm::all(glm::lessThanEqual(boundsB.min, boundsA.max)),
              c.boundsOverlap);
    EXPECT_EQ(a.collider.Overlaps(b.collider), c.meet);
    EXPECT_EQ(b.collider.Overlaps(a.collider), c.meet);
    world.RunFor(0.1);
    EXPECT_EQ(a.probe.enters.size(), c.meet ? 1u : 0u);
  }
}

TEST(TriggerSystem, HandlerChangesStopFurtherCallsInTheSameStep) {
  // A bullet overlaps two blocks. The first block's first component hears it and does something;
  // the journal shows who hears what in that step and in the next, when a spark made by the
  // handler joins.
  struct Case {
    const char* name;
    std::function<void(Engine::World&, Body& block, Body& bullet)> onHit;
    Names firstStep;
    Names nextStep;
  };
  const Names bulletGone = {"First<-Bullet", "First<-Spark", "First<-Spark", "Second<-Spark"};
  const Case cases[] = {
      {"bullet hidden",
       [](Engine::World&, Body&, Body& b) { b.object.SetActive(false); },
       {"First<-Bullet"},
       bulletGone},
      {"bullet destroyed",
       [](Engine::World& w, Body&, Body& b) { w.Destroy(b.object); },
       {"First<-Bullet"},
       bulletGone},
      {"bullet collider disabled",
       [](Engine::World&, Body&, Body& b) { b.collider.SetEnabled(false); },
       {"First<-Bullet"},
       bulletGone},
      {"block hides itself",
       [](Engine::World&, Body& block, Body&) { block.object.SetActive(false); },
       {"First<-Bullet", "Second<-Bullet", "Bullet<-Second", "Bullet<-Second"},
       {"First<-Bullet", "Second<-Bullet", "Bullet<-Second", "Bullet<-Second", "Second<-Spark",
        "Bullet<-Spark", "Bullet<-Spark"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld world;
    Names journal;
    // The blocks come first, so each of their pairs with the bullet tells the block first.
    Body first = MakeBox(*world, "First", {0, 0, 0.4f});
    Body second = MakeBox(*world, "Second", {0, 0, -0.4f});
    Body bullet = MakeBox(*world, "Bullet", {0, 0, 0}, glm::vec3(0.5f), true);
    TriggerProbe& firstSecondProbe = first.object.AddComponent<TriggerProbe>();
    TriggerProbe& bulletSecondProbe = bullet.object.AddComponent<TriggerProbe>();
    for (TriggerProbe* p :
         {&first.probe, &firstSecondProbe, &second.probe, &bullet.probe, &bulletSecondProbe}) {
      p->journal = &journal;
    }
    bool hit = false;
    first.probe.onEnter = [&](BoxCollider&) {
      if (hit) return;
      hit = true;
      c.onHit(*world, first, bullet);
      // A collider made in a handler takes part from the next step on.
      GameObject& spark = world->CreateGameObject("Spark");
      spark.AddComponent<MovingBody>();
      spark.AddComponent<BoxCollider>();
    };
    // The second frame of 1/60 s runs the first 0.02 s step, the third frame the next one.
    world.RunFrames(2);
    EXPECT_EQ(journal, c.firstStep);
    world.RunFrames(1);
    EXPECT_EQ(journal, c.nextStep);
  }
}

TEST(TriggerSystem, BulletCollidersMustCoverTheirStep) {
  // There is no sweep: a bullet is seen where it stands after each step. The game's bullets fly
  // 4.5 units per second, under 0.1 units a step, so a 0.2 long bullet meets even a thin board;
  // a collider shorter than its step can jump over one.
  struct Case {
    const char* name;
    float perStep;
    float bulletLength;
    bool hit;
  };
  const Case cases[] = {
      {"game speed, small bullet", 4.5f * 0.02f, 0.2f, true},
      {"one unit a step, small bullet", 1.0f, 0.2f, false},
      {"one unit a step, bullet as long as its step", 1.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld world;
    Body board = MakeBox(*world, "Board", {0, 0, 10.55f}, {2, 2, 0.05f});
    Body bullet = MakeBox(*world, "Bullet", {0, 0, 0}, {0.1f, 0.1f, c.bulletLength}, true);
    bullet.object.AddComponent<StepMover>().perStep = c.perStep;
    world.RunFor(6.0);
    EXPECT_GT(bullet.object.GetTransform().Position().z, 12.0f);
    EXPECT_EQ(board.probe.enters.size(), c.hit ? 1u : 0u);
    EXPECT_EQ(board.probe.exits.size(), c.hit ? 1u : 0u);
  }
}

}  // namespace

TEST(TriggerSystem, LayersAndMasksFilterPairs) {
  constexpr std::uint32_t ALL = ~0u;
  constexpr std::uint32_t NOT_1 = ~(1u << 1);
  struct Case {
    const char* name;
    int layerA;
    std::uint32_t maskA;
    int layerB;
    std::uint32_t maskB;
    bool meet;
  };
  const Case cases[] = {
      {"both on the default layer", 0, ALL, 0, ALL, true},
      {"a layer that does not meet itself", 1, NOT_1, 1, NOT_1, false},
      {"that layer against the default one", 1, NOT_1, 0, ALL, true},
      {"one side's mask refuses", 0, ALL, 2, ~1u, false},
      {"the other side's mask refuses", 3, 0u, 0, ALL, false},
      {"high layers", 31, 1u << 30, 30, 1u << 31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::HeadlessWorld world;
    Body a = MakeBox(*world, "A", {0, 0, 0}, glm::vec3(1.0f), true);
    Body b = MakeBox(*world, "B", {0, 0, 0.5f}, glm::vec3(1.0f), true);
    a.collider.SetCollisionLayer(c.layerA);
    a.collider.SetCollisionMask(c.maskA);
    b.collider.SetCollisionLayer(c.layerB);
    b.collider.SetCollisionMask(c.maskB);
    EXPECT_EQ(a.collider.CanMeet(b.collider), c.meet);
    world.RunFor(0.1);
    EXPECT_EQ(a.probe.enters, c.meet ? Names{"B"} : Names{});
    EXPECT_EQ(b.probe.enters, c.meet ? Names{"A"} : Names{});
  }
}

TEST(TriggerSystem, ChangingLayersWhileOverlapping) {
  TestSupport::HeadlessWorld world;
  Body bullet = MakeBox(*world, "Bullet", {0, 0, 0}, glm::vec3(1.0f), true);
  Body other = MakeBox(*world, "Other", {0, 0, 0.5f}, glm::vec3(1.0f), true);
  other.collider.SetCollisionMask(~(1u << 1));
  world.RunFor(0.1);
  ASSERT_EQ(bullet.probe.enters, Names{"Other"});

  // Another layer that still meets keeps the contact: no exit, no second enter.
  bullet.collider.SetCollisionLayer(2);
  world.RunFor(0.1);
  EXPECT_EQ(bullet.probe.enters, Names{"Other"});
  EXPECT_TRUE(bullet.probe.exits.empty());
  EXPECT_TRUE(world->Triggers().InContact(bullet.collider, other.collider));

  // A layer the other refuses ends it like moving apart.
  bullet.collider.SetCollisionLayer(1);
  world.RunFor(0.1);
  EXPECT_EQ(bullet.probe.exits, Names{"Other"});
  EXPECT_EQ(other.probe.exits, Names{"Bullet"});
  EXPECT_FALSE(world->Triggers().InContact(bullet.collider, other.collider));

  // A layer outside 0..31 is refused and the collider stays where it was.
  bullet.collider.SetCollisionLayer(32);
  EXPECT_EQ(bullet.collider.CollisionLayer(), 1);
  bullet.collider.SetCollisionLayer(0);
  world.RunFor(0.1);
  EXPECT_EQ(bullet.probe.enters, (Names{"Other", "Other"}));
}

TEST(TriggerSystem, ACollidersSlotTakenOverByAnotherKeepsPairsApart) {
  TestSupport::HeadlessWorld world;
  Body block = MakeBox(*world, "Block", {0, 0, 0});
  Body first = MakeBox(*world, "First", {0, 0, 0.5f}, glm::vec3(1.0f), true);
  world.RunFor(0.1);
  ASSERT_EQ(block.probe.enters, Names{"First"});

  // The first leaves and, before the next step, another collider registers (in its slot) far
  // away, and the first comes back: the old pair ends without an exit, the new ones start.
  first.object.SetActive(false);
  Body far = MakeBox(*world, "Far", {0, 0, 20.0f}, glm::vec3(1.0f), true);
  EXPECT_EQ(world->Triggers().ColliderCount(), 2u);
  EXPECT_FALSE(world->Triggers().InContact(block.collider, first.collider));
  world.RunFor(0.1);
  EXPECT_EQ(block.probe.enters, Names{"First"});
  EXPECT_TRUE(block.probe.exits.empty());
  EXPECT_TRUE(far.probe.enters.empty());
  EXPECT_EQ(world->Triggers().ContactCount(), 0u);

  first.object.SetActive(true);
  far.object.GetTransform().SetPosition({0, 0, -0.6f});
  world.RunFor(0.1);
  EXPECT_EQ(block.probe.enters, (Names{"First", "First", "Far"}));
  EXPECT_EQ(world->Triggers().ContactCount(), 2u);
  EXPECT_TRUE(block.probe.exits.empty());
}

// Bounds and the moving flag are cached per collider and refreshed only when something changed:
// every kind of change must still reach the next step.
TEST(TriggerSystem, CachedBoundsFollowEveryPoseAndParentChange) {
  TestSupport::HeadlessWorld world;
  const float step = 0.05f;  // at least one physics step
  GameObject& hand = world->CreateGameObject("Hand");
  hand.AddComponent<MovingBody>();
  Body rod = MakeBox(*world, "Rod", {0, 0, 0}, {4.0f, 0.2f, 0.2f});
  rod.object.GetTransform().SetParent(&hand.GetTransform(), false);
  Body sign = MakeBox(*world, "Sign", {0, 0, 10});
  world.RunFor(step);
  ASSERT_TRUE(sign.probe.enters.empty());

  // The parent moves twice before the step, nobody reads the rod's pose in between.
  hand.GetTransform().SetPosition({0, 0, 5});
  hand.GetTransform().SetPosition({0, 0, 10});
  world.RunFor(step);
  EXPECT_EQ(sign.probe.enters, Names{"Rod"});

  // Short of the sign the rod, lying across the track, misses it; turned along the track it
  // reaches it (the cached extent must be recomputed when only the rotation changes).
  hand.GetTransform().SetPosition({0, 0, 8.5f});
  world.RunFor(step);
  EXPECT_EQ(sign.probe.exits, Names{"Rod"});
  rod.object.GetTransform().SetLocalRotation(Turn(90.0f, {0, 1, 0}));
  world.RunFor(step);
  EXPECT_EQ(sign.probe.enters, (Names{"Rod", "Rod"}));
  // The same for a turn of the parent, with the rod's own pose untouched.
  rod.object.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  world.RunFor(step);
  EXPECT_EQ(sign.probe.exits, (Names{"Rod", "Rod"}));
  hand.GetTransform().SetRotation(Turn(90.0f, {0, 1, 0}));
  world.RunFor(step);
  EXPECT_EQ(sign.probe.enters, (Names{"Rod", "Rod", "Rod"}));

  // A static collider two levels below an object that is put under the hand becomes moving and
  // meets a static post; put back on the ground it is static again and the contact ends.
  GameObject& holder = world->CreateGameObject("Holder");
  GameObject& cup = world->CreateGameObject("Cup", &holder.GetTransform());
  cup.GetTransform().SetPosition({5, 0, -10});
  Body crate = MakeBox(*world, "Crate", {5, 0, -10});
  crate.object.GetTransform().SetParent(&cup.GetTransform(), true);
  Body post = MakeBox(*world, "Post", {5, 0, -10});
  world.RunFor(step);
  EXPECT_TRUE(post.probe.enters.empty()) << "two static colliders never meet";
  holder.GetTransform().SetParent(&hand.GetTransform(), true);
  world.RunFor(step);
  EXPECT_EQ(post.probe.enters, Names{"Crate"});
  holder.GetTransform().SetParent(nullptr, true);
  world.RunFor(step);
  EXPECT_EQ(post.probe.exits, Names{"Crate"});
}

// New colliders join the sweep behind the ones already in it (bullets leave the muzzle behind
// those in flight) while others leave it; the sweep must stay in order for every pair to be found.
TEST(TriggerSystem, CollidersJoiningBehindAndLeavingStillMeetTheirTargets) {
  TestSupport::HeadlessWorld world;
  constexpr int TARGETS = 24;
  std::vector<Body> targets;
  for (int k = 0; k < TARGETS; ++k)
    targets.push_back(MakeBox(*world, "T" + std::to_string(k), {0, 0, 3.0f * k}));
  std::vector<Body> bullets;
  for (int round = 0; round < TARGETS / 3; ++round) {
    // Three new ones, each behind everything already in the sweep, in descending order.
    for (int n = 0; n < 3; ++n) {
      const int k = TARGETS - 1 - (round * 3 + n);
      bullets.push_back(
          MakeBox(*world, "B" + std::to_string(k), {0, 0, 3.0f * k}, glm::vec3(0.5f), true));
    }
    // And one from the middle of those in flight leaves.
    if (round >= 2) bullets[bullets.size() - 5].object.SetActive(false);
    world.RunFor(0.05);
  }
  for (const Body& bullet : bullets) {
    if (!bullet.object.ActiveSelf()) continue;
    const std::string k = bullet.object.Name().substr(1);
    EXPECT_EQ(bullet.probe.enters, Names{"T" + k}) << bullet.object.Name();
  }
}
