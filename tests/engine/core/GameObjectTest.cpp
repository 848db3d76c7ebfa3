#include "engine/core/GameObject.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace {

class Shape : public Engine::Component {};
class Circle : public Shape {};
class Square : public Shape {};
class Label : public Engine::Component {};

// A component whose Component part does not start the object: the lookup must adjust the
// pointer as a cast does.
class Weighted {
 public:
  virtual ~Weighted() = default;
  int weight = 3;
};
class Crate : public Weighted, public Engine::Component {};

}  // namespace

// The lookup remembers per class whether it is a T; asking twice, in any order and for bases
// and siblings, must give what a cast gives.
TEST(GameObject, GetComponentFindsTheClassAndItsBasesOnly) {
  Engine::World world;
  Engine::GameObject& round = world.CreateGameObject("round");
  Circle& circle = round.AddComponent<Circle>();
  Engine::GameObject& boxed = world.CreateGameObject("boxed");
  Label& label = boxed.AddComponent<Label>();
  Square& square = boxed.AddComponent<Square>();
  Crate& crate = boxed.AddComponent<Crate>();

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(round.GetComponent<Shape>(), &circle);
    EXPECT_EQ(round.GetComponent<Circle>(), &circle);
    EXPECT_EQ(round.GetComponent<Square>(), nullptr);
    EXPECT_EQ(round.GetComponent<Label>(), nullptr);
    EXPECT_EQ(round.GetComponent<Crate>(), nullptr);
    EXPECT_EQ(boxed.GetComponent<Shape>(), &square);
    EXPECT_EQ(boxed.GetComponent<Circle>(), nullptr);
    EXPECT_EQ(boxed.GetComponent<Label>(), &label);
    EXPECT_EQ(boxed.GetComponent<Crate>(), &crate);
    EXPECT_EQ(boxed.GetComponent<const Square>(), &square);
    EXPECT_EQ(boxed.GetComponent<Weighted>(), &crate);
  }
  EXPECT_EQ(boxed.GetComponent<Crate>()->weight, 3);

  std::vector<Engine::Component*> all;
  boxed.GetComponents(all);
  // The Transform, then the three added.
  EXPECT_EQ(all.size(), 4u);
  std::vector<Shape*> shapes;
  round.GetComponents(shapes);
  boxed.GetComponents(shapes);
  EXPECT_EQ(shapes, (std::vector<Shape*>{&circle, &square}));
}
