// The shop's gun preview built by the loader from a small stand-in model.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/ui/AddressablesManager.h"
#include "tests/support/HeadlessWorld.h"

namespace {

constexpr glm::vec4 PLAIN{0.2f, 0.4f, 0.6f, 1.0f};
constexpr glm::vec4 LOCKED{0.1f, 0.1f, 0.1f, 0.5f};

/// A model shaped like the shop's: renderers directly under the first child (two parts, one of
/// them with a detail of its own), and a second child beside it.
struct PreviewFixture {
  // Puts the templates in place before the loader exists, then gives the loader its parent
  // transform and locked material. A test can therefore call SpawnGunInShop as its first step.
  PreviewFixture() {
    // The two numbers in the key are the ones passed to SpawnGunInShop, so (2, 3) reaches this
    // template and (2, 4) the next one. The lambda keeps a pointer to the fixture for its counter,
    // so the fixture must not be moved or copied.
    w->Resources().RegisterTemplate(
        "GunShopModels/2/3",
        [this](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
          ++builds;
          Engine::GameObject& root = world.CreateGameObject("Gun", parent);
          Engine::GameObject& body = world.CreateGameObject("Body", &root.GetTransform());
          for (const char* name : {"Barrel", "Grip"})
            Part(world, name, body.GetTransform());
          // Barrel is created first, so it is the front child and Sight hangs below it, two levels
          // under Body. Stand goes straight under the root, beside Body.
          Part(world, "Sight", *body.GetTransform().Children().front());
          Part(world, "Stand", root.GetTransform());
          return root;
        });
    w->Resources().RegisterTemplate(
        "GunShopModels/2/4",
        [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
          return world.CreateGameObject("Other", parent);
        });
    models = &w->CreateGameObject("Models");
    loader = &w->CreateGameObject("Addressables").AddComponent<CoreUI::AddressablesManager>();
    loader->modelTrans = &models->GetTransform();
    loader->lockedMat.color = LOCKED;
    w.RunFrames(1);
  }

  static void Part(Engine::World& world, const char* name, Engine::Transform& parent) {
    world.CreateGameObject(name, &parent).AddComponent<Engine::MeshRenderer>().material.color =
        PLAIN;
  }

  // Accepts only names made by Part, since Gun and Body carry no MeshRenderer to read. An unknown
  // name fails the test and yields a zero colour instead of a null dereference.
  glm::vec4 Colour(const char* name) {
    Engine::GameObject* part = w->Find(name);
    EXPECT_NE(part, nullptr) << name;
    return part ? part->GetComponent<Engine::MeshRenderer>()->material.color : glm::vec4(0.0f);
  }

  TestSupport::HeadlessWorld w;
  Engine::GameObject* models = nullptr;
  CoreUI::AddressablesManager* loader = nullptr;
  int builds = 0;
};

TEST(AddressablesManager, SpawnGunInShopBuildsAGunOnce) {
  PreviewFixture f;
  f.loader->SpawnGunInShop(2, 3, false);
  f.loader->SpawnGunInShop(2, 3, false);
  // Asking for the shown gun locked changes nothing either.
  f.loader->SpawnGunInShop(2, 3, true);
  EXPECT_EQ(f.builds, 1);
  EXPECT_EQ(f.models->GetTransform().ChildCount(), 1);
  EXPECT_EQ(f.Colour("Barrel"), PLAIN);

  // Clearing puts both remembered numbers back to -1, so the same request no longer matches the
  // shown gun and builds again, taking the counter from 1 to 2.
  f.loader->DestroyAllGunInShop();
  EXPECT_EQ(f.loader->gunType, -1);
  EXPECT_EQ(f.loader->gunIndex, -1);
  f.loader->SpawnGunInShop(2, 3, false);
  EXPECT_EQ(f.builds, 2);

  // Another gun replaces it.
  f.loader->SpawnGunInShop(2, 4, false);
  // Children are counted a frame later, which gives the replaced gun time to leave the parent.
  f.w.RunFrames(1);
  EXPECT_EQ(f.models->GetTransform().ChildCount(), 1);
  EXPECT_EQ(f.models->GetTransform().GetChild(0).GetGameObject().Name(), "Other");
}

TEST(AddressablesManager, LockedPreviewDressesOnlyTheFirstChildsParts) {
  PreviewFixture f;
  f.loader->SpawnGunInShop(2, 3, true);
  EXPECT_EQ(f.Colour("Barrel"), LOCKED);
  EXPECT_EQ(f.Colour("Grip"), LOCKED);
  EXPECT_EQ(f.Colour("Sight"), PLAIN) << "a grandchild keeps its material";
  EXPECT_EQ(f.Colour("Stand"), PLAIN) << "the second child keeps its material";
}

}  // namespace
