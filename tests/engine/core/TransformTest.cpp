#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/HeadlessWorld.h"

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  // Yaw 90 turns forward into right; pitch 90 turns forward into down (left-handed).
  ExpectNear(Engine::QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(Engine::QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // Z is applied first: roll 90 moves right to up, then yaw 90 leaves up alone.
  ExpectNear(Engine::QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  const glm::vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {0, 180, 0}, {45, 300, 12}};
  for (const glm::vec3 e : cases) {
    const glm::quat q = Engine::QuatFromEuler(e);
    const glm::quat back = Engine::QuatFromEuler(Engine::EulerFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(Engine::EulerFromQuat(Engine::QuatFromEuler({-10, 370, 0})), {350, 10, 0}, 1e-3f);
}

TEST(Transform, SetParentKeepsOrDropsTheWorldPose) {
  TestSupport::HeadlessWorld world;
  Engine::Transform& parent = world->CreateGameObject("p").GetTransform();
  parent.SetPosition({10, 0, 5});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Engine::Transform& child = world->CreateGameObject("c").GetTransform();
  child.SetPosition({1, 2, 3});
  child.SetEulerAngles({0, 45, 0});

  child.SetParent(&parent);
  ExpectNear(child.Position(), {1, 2, 3});
  ExpectNear(child.EulerAngles(), {0, 45, 0}, 1e-3f);
  ExpectNear(child.LossyScale(), {1, 1, 1});
  ExpectNear(child.LocalScale(), {0.5f, 0.5f, 0.5f});

  parent.SetPosition({20, 0, 5});
  ExpectNear(child.Position(), {11, 2, 3});

  Engine::Transform& other = world->CreateGameObject("o").GetTransform();
  other.SetParent(&parent, false);
  ExpectNear(other.Position(), {20, 0, 5});
  other.SetLocalPosition({0, 0, 1});
  // Parent yawed 90 and scaled 2: local forward 1 is world +X 2.
  ExpectNear(other.Position(), {22, 0, 5});

  child.SetParent(nullptr);
  ExpectNear(child.Position(), {11, 2, 3});
  ExpectNear(child.LocalScale(), {1, 1, 1});
}

TEST(Transform, ChildrenKeepTheirOrderAndSiblingIndex) {
  TestSupport::HeadlessWorld world;
  Engine::Transform& parent = world->CreateGameObject("p").GetTransform();
  for (const char* n : {"a", "b", "c"})
    world->CreateGameObject(n, &parent);
  EXPECT_EQ(parent.GetChild(1).Name(), "b");
  parent.GetChild(2).SetAsFirstSibling();
  EXPECT_EQ(parent.GetChild(0).Name(), "c");
  EXPECT_EQ(parent.Find("a")->SiblingIndex(), 1);
  parent.GetChild(0).SetSiblingIndex(99);
  EXPECT_EQ(parent.GetChild(2).Name(), "c");
  // A transform cannot become its own descendant's child.
  parent.SetParent(&parent.GetChild(0));
  EXPECT_EQ(parent.Parent(), nullptr);
}

// World poses are cached (the rotation until it is asked for, the local basis while only the
// position moves): every change of the own pose, an ancestor's or the parent must show.
TEST(Transform, CachedWorldPoseFollowsEveryChange) {
  TestSupport::HeadlessWorld world;
  Engine::Transform& root = world->CreateGameObject("root").GetTransform();
  Engine::Transform& mid = world->CreateGameObject("mid", &root).GetTransform();
  Engine::Transform& leaf = world->CreateGameObject("leaf", &mid).GetTransform();
  leaf.SetLocalPosition({1, 0, 0});
  auto near = [](glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-5f; };
  EXPECT_TRUE(near(leaf.Position(), {1, 0, 0}));
  EXPECT_TRUE(near(leaf.Forward(), {0, 0, 1}));

  root.SetLocalEulerAngles({0, 90, 0});  // +Z turns to +X, +X to -Z
  EXPECT_TRUE(near(leaf.Forward(), {1, 0, 0}));
  EXPECT_TRUE(near(leaf.Position(), {0, 0, -1}));
  mid.SetLocalPosition({0, 2, 0});  // only a position: the turn stays
  EXPECT_TRUE(near(leaf.Forward(), {1, 0, 0}));
  EXPECT_TRUE(near(leaf.Position(), {0, 2, -1}));
  mid.SetLocalScale({2, 2, 2});
  EXPECT_TRUE(near(leaf.Position(), {0, 2, -2}));
  leaf.SetLocalEulerAngles({0, 90, 0});
  EXPECT_TRUE(near(leaf.Forward(), {0, 0, -1}));

  // Moved to the root without keeping the world pose: only its own pose is left.
  leaf.SetParent(nullptr, false);
  EXPECT_TRUE(near(leaf.Forward(), {1, 0, 0}));
  EXPECT_TRUE(near(leaf.Position(), {1, 0, 0}));
  // Under the turned root again, keeping the world pose.
  leaf.SetParent(&root, true);
  EXPECT_TRUE(near(leaf.Forward(), {1, 0, 0}));
  root.SetLocalEulerAngles({0, 0, 0});
  EXPECT_TRUE(near(leaf.Forward(), {0, 0, 1}));
}
