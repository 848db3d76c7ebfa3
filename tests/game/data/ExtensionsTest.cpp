/*
 * Checks the general helpers: number, money and time text, strict parsing, range scaling, tag
 * search, global scale, delayed callbacks and shuffling. The text helpers are driven by tables
 * that pair an input with its exact output, with rows placed where rounding or range handling
 * changes. Tests that need objects, frames or a known seed build a HeadlessWorld and advance time
 * by hand. Shuffling draws from Extensions::rng(), which a new world seeds, so repeatable results
 * need the world to be created first.
 */
#include "game/data/Extensions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// An empty component that exists to own coroutines, since StartCoroutine is called on a component
// of a game object.
class Host : public Engine::Component {};

Engine::GameObject& Child(Engine::World& world, Engine::GameObject& parent, const char* name,
                          const char* tag = "Untagged") {
  Engine::GameObject& go = world.CreateGameObject(name, &parent.GetTransform());
  go.SetTag(tag);
  return go;
}

std::vector<std::string> Names(const std::vector<Engine::GameObject*>& objects) {
  std::vector<std::string> names;
  names.reserve(objects.size());
  for (const Engine::GameObject* go : objects)
    names.push_back(go->Name());
  return names;
}

}  // namespace

TEST(Extensions, MoneyTextRoundsUpToHundredthsOfAThousand) {
  // From 1000 on, the expected text is the amount divided by 10, rounded up, then shown in
  // hundredths: 1234 gives 123.4, then 124, then "1.24K". Trailing zeros are dropped, so 1999
  // gives 200 and "2K". Smaller and negative amounts stay plain.
  const struct {
    int money;
    const char* text;
  } cases[] = {
      {-5000, "-5000"},
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1001, "1.01K"},
      {1009, "1.01K"},
      {1050, "1.05K"},
      {1100, "1.1K"},  // 110.00000000000001 in doubles, still no extra hundredth
      {1234, "1.24K"},
      {1999, "2K"},
      {4100, "4.1K"},  // 409.99999999999994 in doubles, rounded up to 410
      {9999, "10K"},
      {999999, "1,000K"},
      {1000000, "1,000K"},
      {123456789, "123,456.79K"},
      {std::numeric_limits<int>::max(), "2,147,483.65K"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::ConvertIntToMoneyStringValue(c.money), c.text) << "money " << c.money;
  }
}

TEST(Extensions, IntegerTextGroupsThousandsFrom1000On) {
  // Negative numbers are not grouped, whatever their size. The smallest int has no positive
  // counterpart, so code that negated it first would overflow.
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {std::numeric_limits<int>::min(), "-2147483648"},
      {-1234, "-1234"},
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {9999, "9,999"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {std::numeric_limits<int>::max(), "2,147,483,647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::ConvertIntergerToString(c.value), c.text) << "value " << c.value;
  }
}

TEST(Extensions, TimeTextCountsWholeSecondsPlusOne) {
  // The fraction is dropped and one second added: 59.5 gives 59, then 60, so "01:00". Minutes run
  // on past 59 instead of turning into hours. Dropping the fraction of -0.5 gives 0 and so
  // "00:01", while lower results stop at zero, and NaN shows zero as well.
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "00:01"},    {59.5f, "01:00"},         {61.0f, "01:02"}, {600.0f, "10:01"},
      {3599.0f, "60:00"}, {5999.0f, "100:00"},      {-0.5f, "00:01"}, {-1.0f, "00:00"},
      {-100.0f, "00:00"}, {std::nanf(""), "00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::ConvertFloatToTimeString(c.value), c.text) << "value " << c.value;
  }
  // Far beyond the integer range: no undefined conversion, just a very long time.
  EXPECT_EQ(Extensions::ConvertFloatToTimeString(1e30f).substr(0, 2), "16");
}

TEST(Extensions, NumericHelpers) {
  EXPECT_FLOAT_EQ(Extensions::ScaleValue(5.0f, 0.0f, 10.0f, 0.0f, 100.0f), 50.0f);
  // The target range may run downwards: 15 is halfway from 10 to 20, and halfway from 1 to -1 is
  // 0.
  EXPECT_FLOAT_EQ(Extensions::ScaleValue(15.0f, 10.0f, 20.0f, 1.0f, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Extensions::ScaleValue(30.0f, 10.0f, 20.0f, 0.0f, 1.0f), 2.0f);  // no clamping
  // Unlike ScaleValue, this share is held between 0 and 1: 2.5 of 10 gives 0.25, while -1 and 20
  // stop at the ends.
  EXPECT_FLOAT_EQ(Extensions::GetDifficultyPercent(-1.0f, 10.0f), 0.0f);
  EXPECT_FLOAT_EQ(Extensions::GetDifficultyPercent(2.5f, 10.0f), 0.25f);
  EXPECT_FLOAT_EQ(Extensions::GetDifficultyPercent(20.0f, 10.0f), 1.0f);
  // 5 of 10 time units cover half the way from 10 to 20, giving 15. Time beyond the duration stays
  // at the end value.
  EXPECT_FLOAT_EQ(Extensions::ValueIncreaseOverTime(10.0f, 20.0f, 5.0f, 10.0f), 15.0f);
  EXPECT_FLOAT_EQ(Extensions::ValueIncreaseOverTime(10.0f, 20.0f, 50.0f, 10.0f), 20.0f);
}

TEST(Extensions, ConvertStringToIntIsStrict) {
  EXPECT_EQ(Extensions::ConvertStringToInt("42"), 42);
  EXPECT_EQ(Extensions::ConvertStringToInt(" -7 "), -7);
  EXPECT_EQ(Extensions::ConvertStringToInt("+5"), 5);
  EXPECT_EQ(Extensions::ConvertStringToInt("-2147483648"), std::numeric_limits<int>::min());
  // Outer blanks and one sign are accepted, but everything between must be digits. Half-read text
  // such as "4a" is refused instead of giving 4.
  for (const char* bad : {"", " ", "4a", "1.5", "+-1", "+", "-", "1 2", "0x10"}) {
    EXPECT_THROW(Extensions::ConvertStringToInt(bad), std::invalid_argument) << "'" << bad << "'";
  }
  // Well-formed numbers that do not fit throw a different type, so callers can tell them from bad
  // text. This one is the largest int plus one.
  EXPECT_THROW(Extensions::ConvertStringToInt("2147483648"), std::out_of_range);
  EXPECT_THROW(Extensions::ConvertStringToInt("-99999999999"), std::out_of_range);
}

TEST(Extensions, FindObjectsWithTagWalksDescendantsDepthFirstInSiblingOrder) {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& parent = world->CreateGameObject("parent");
  // The start object carries the tag as well, to show that the search returns descendants only.
  parent.SetTag("Gun");
  Engine::GameObject& a = Child(*world, parent, "a", "Gun");
  Child(*world, a, "a1", "Gun");
  Child(*world, a, "a2", "gun");  // tags compare exactly
  Engine::GameObject& b = Child(*world, parent, "b");
  Engine::GameObject& b1 = Child(*world, b, "b1");
  Child(*world, b1, "b1x", "Gun");
  Child(*world, parent, "c", "Gun").SetActive(false);  // hidden objects are found too
  // Created after c but expected before it: the result follows the tree, not the order of
  // creation. Object b has no matching tag, yet its children are still visited.
  Child(*world, b, "b2", "Gun");

  EXPECT_EQ(Names(Extensions::FindObjectsWithTag(parent, "Gun")),
            (std::vector<std::string>{"a", "a1", "b1x", "b2", "c"}));
  EXPECT_EQ(Names(Extensions::FindObjectsWithTag(b1, "Gun")), std::vector<std::string>{"b1x"});
  EXPECT_TRUE(Extensions::FindObjectsWithTag(a, "Hand").empty());
}

TEST(Extensions, SetGlobalScaleCompensatesForTheParents) {
  TestSupport::HeadlessWorld world;
  Engine::GameObject& parent = world->CreateGameObject("parent");
  parent.GetTransform().SetLocalScale({2.0f, 4.0f, 0.5f});
  Engine::GameObject& child = world->CreateGameObject("child", &parent.GetTransform());
  child.GetTransform().SetLocalScale({7.0f, 7.0f, 7.0f});

  // The local scale is the wanted scale divided by the parent's on each axis: 1/2, 2/4 and 3/0.5
  // give 0.5, 0.5 and 6. The earlier 7s are replaced, not multiplied in.
  Extensions::SetGlobalScale(child.GetTransform(), {1.0f, 2.0f, 3.0f});

  const glm::vec3 local = child.GetTransform().LocalScale();
  const glm::vec3 lossy = child.GetTransform().LossyScale();
  EXPECT_FLOAT_EQ(local.x, 0.5f);
  EXPECT_FLOAT_EQ(local.y, 0.5f);
  EXPECT_FLOAT_EQ(local.z, 6.0f);
  EXPECT_FLOAT_EQ(lossy.x, 1.0f);
  EXPECT_FLOAT_EQ(lossy.y, 2.0f);
  EXPECT_FLOAT_EQ(lossy.z, 3.0f);
}

TEST(Extensions, DelayRoutinesCallBackOnceWhenRun) {
  TestSupport::HeadlessWorld world;
  Host& host = world->CreateGameObject("host").AddComponent<Host>();
  int byTime = 0;
  int byFrame = 0;
  // Built but not started: nothing happens.
  {
    // The delay is zero, so the two frames below would be enough to fire it had it been started.
    Engine::Routine idle = Extensions::DelayCallBackByTime([&byTime] { ++byTime; }, 0.0f);
  }
  world.RunFrames(2);
  EXPECT_EQ(byTime, 0);

  host.StartCoroutine(Extensions::DelayCallBackByTime([&byTime] { ++byTime; }, 0.5f));
  host.StartCoroutine(Extensions::DelayCallBackByFrame([&byFrame] { ++byFrame; }));
  EXPECT_EQ(byFrame, 0);
  world.RunFrames(1);
  EXPECT_EQ(byFrame, 1);
  // One frame plus 0.4 seconds is still short of the 0.5 delay; the next 0.2 seconds pass it.
  world.RunFor(0.4);
  EXPECT_EQ(byTime, 0);
  world.RunFor(0.2);
  EXPECT_EQ(byTime, 1);
  // A further second, twice the delay, shows that neither callback repeats.
  world.RunFor(1.0);
  EXPECT_EQ(byTime, 1);
  EXPECT_EQ(byFrame, 1);
}

TEST(Extensions, DelayRoutineOfAHiddenObjectNeverCallsBack) {
  TestSupport::HeadlessWorld world;
  Host& host = world->CreateGameObject("host").AddComponent<Host>();
  int calls = 0;
  host.StartCoroutine(Extensions::DelayCallBackByTime([&calls] { ++calls; }, 0.2f));
  // Hidden after the start, so the routine is already waiting when its object goes inactive. One
  // second is five times its delay.
  host.GetGameObject().SetActive(false);
  world.RunFor(1.0);
  EXPECT_EQ(calls, 0);
}

TEST(Extensions, ShuffleOfNoneOrOneItemDrawsNothing) {
  TestSupport::HeadlessWorld world;
  std::vector<int> empty;
  std::vector<int> one{7};
  // A copy of the generator's state. If the shuffles draw nothing, the copy and the real generator
  // still produce the same next number.
  const Engine::Random before = Extensions::rng();
  Extensions::Shuffle(empty);
  Extensions::Shuffle(one);
  Engine::Random expected = before;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{7});
  EXPECT_EQ(Extensions::rng().NextU32(), expected.NextU32());
}

TEST(Extensions, ShuffleIsAPermutationDrawnFromTheWorldGenerator) {
  std::vector<int> first;
  for (int run = 0; run < 2; ++run) {
    // Built inside the loop so that both runs begin from the same seeded state.
    TestSupport::HeadlessWorld world(99);
    std::vector<int> list(50, 0);
    for (int i = 0; i < 50; ++i)
      list[static_cast<std::size_t>(i)] = i + 1;
    Extensions::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i)
      ASSERT_EQ(sorted[static_cast<std::size_t>(i)], i + 1);
    if (run == 0) {
      first = list;
    } else {
      EXPECT_EQ(list, first) << "same seed, same shuffle";
    }
    // A std::array cannot grow or shrink, so Shuffle has to swap in place. It comes after the
    // comparison, and the next run reseeds, so these extra draws do not disturb the result.
    std::array<int, 3> fixed{1, 2, 3};  // any indexable list
    Extensions::Shuffle(fixed);
    // A lost or doubled value would leave the set with fewer than three members.
    EXPECT_EQ(std::set<int>(fixed.begin(), fixed.end()), (std::set<int>{1, 2, 3}));
  }
}

TEST(Extensions, RandomEnumValuePicksEveryListedValue) {
  enum class Kind { Damage, FireRate, Money };
  std::set<Kind> seen;
  // With equal chances, the odds of missing a given value in 300 draws are (2/3)^300, which is
  // practically zero, so the test needs no fixed seed.
  for (int i = 0; i < 300; ++i) {
    seen.insert(Extensions::RandomEnumValue<Kind::Damage, Kind::FireRate, Kind::Money>());
  }
  EXPECT_EQ(seen.size(), 3u);
}
