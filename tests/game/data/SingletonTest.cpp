/*
 * Pins down the life of a component singleton: found in the scene or created on first use,
 * remembered, forgotten on Reset, and withheld once a component of its type has been destroyed.
 * Each test opens its own HeadlessWorld, because the remembered instance and the quit state both
 * outlive a single call. Tests that destroy something run one frame before they check the result.
 */
#include "game/data/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/services/QV_Singleton.h"
#include "tests/support/HeadlessWorld.h"

namespace SingletonProbes {

class Alpha : public Singleton<Alpha> {};
class Beta : public Singleton<Beta> {};
class Service : public QuorvaneSDK::QV_Singleton<Service> {};

}  // namespace SingletonProbes

using SingletonProbes::Alpha;
using SingletonProbes::Beta;
using SingletonProbes::Service;

TEST(Singleton, InstanceReturnsThePlacedComponentAndCreatesNothing) {
  TestSupport::HeadlessWorld world;
  // The hidden Alpha is placed first, so the checks below also show that the lookup passes over
  // inactive objects.
  world->CreateGameObject("hidden").AddComponent<Alpha>().GetGameObject().SetActive(false);
  auto& placed = world->CreateGameObject("managers").AddComponent<Alpha>();
  const std::size_t objects = world->ObjectCount();

  EXPECT_FALSE(Alpha::Exists());  // never looks anything up
  EXPECT_EQ(Alpha::Instance(), &placed);
  EXPECT_EQ(Alpha::Instance(), &placed);
  EXPECT_TRUE(Alpha::Exists());
  EXPECT_EQ(world->ObjectCount(), objects);
}

TEST(Singleton, InstanceCreatesOneObjectNamedAfterTheClass) {
  TestSupport::HeadlessWorld world;
  const std::size_t objects = world->ObjectCount();
  Alpha* first = Alpha::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetGameObject().Name(), "Alpha");
  EXPECT_EQ(Alpha::Instance(), first);
  // Two Instance() calls add one object in total, so the second call reuses what the first one
  // made.
  EXPECT_EQ(world->ObjectCount(), objects + 1);

  Service* service = Service::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->GetGameObject().Name(), "Service");
}

TEST(Singleton, ResetForgetsTheInstanceUntilTheNextLookup) {
  TestSupport::HeadlessWorld world;
  Alpha* first = Alpha::Instance();
  first->Reset();
  EXPECT_FALSE(Alpha::Exists());
  EXPECT_EQ(Alpha::Instance(), first);  // found again in the scene
}

TEST(Singleton, AfterAnyComponentOfTheTypeIsDestroyedInstanceHandsOutNone) {
  TestSupport::HeadlessWorld world;
  Alpha* kept = Alpha::Instance();
  // This second Alpha is not the remembered one, yet destroying it is enough to set the quit state
  // for the type.
  auto& other = world->CreateGameObject("second").AddComponent<Alpha>();
  Beta* beta = Beta::Instance();
  Service* service = Service::Instance();

  world->Destroy(other.GetGameObject());
  world.RunFrames(1);

  EXPECT_EQ(Alpha::Instance(), nullptr);
  EXPECT_TRUE(Alpha::Exists()) << "the remembered instance itself is still alive";
  EXPECT_EQ(Beta::Instance(), beta) << "each closed type has its own quit state";
  EXPECT_EQ(Service::Instance(), service);

  world->Destroy(kept->GetGameObject());
  world.RunFrames(1);
  EXPECT_FALSE(Alpha::Exists());
  // A fresh active Alpha would satisfy a scene lookup, so null here means the quit state blocks
  // the search itself.
  world->CreateGameObject("late").AddComponent<Alpha>();
  EXPECT_EQ(Alpha::Instance(), nullptr);
}

TEST(Singleton, QvSingletonQuitsOnItsOwn) {
  TestSupport::HeadlessWorld world;
  Service* service = Service::Instance();
  world->Destroy(service->GetGameObject());
  world.RunFrames(1);
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_NE(Alpha::Instance(), nullptr);
}

TEST(Singleton, ANewWorldStartsWithoutInstanceOrQuitState) {
  {
    TestSupport::HeadlessWorld world;
    Alpha* alpha = Alpha::Instance();
    world->Destroy(alpha->GetGameObject());
    world.RunFrames(1);
    // Confirms that the quit state was really set; otherwise the second world would have nothing
    // to clear.
    ASSERT_EQ(Alpha::Instance(), nullptr);
  }
  TestSupport::HeadlessWorld world;
  EXPECT_FALSE(Alpha::Exists());
  EXPECT_NE(Alpha::Instance(), nullptr);
}
