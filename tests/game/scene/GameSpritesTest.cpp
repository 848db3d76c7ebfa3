/*
 * Checks the pictures that GameSprites makes from path names: interface icons, sized buttons and
 * panels, and gun pictures drawn from registered model templates. A path is turned into a sprite
 * whose size is known at once, while its pixels are painted on the first call to Pixels(). Gun
 * pictures therefore need their template when they are made and a living world when they are
 * painted. The tests follow that order, running frames in between so that temporary model copies
 * are gone, and compare pixels, log messages and heap use.
 */
#include "game/scene/GameSprites.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <gtest/gtest.h>

#include "engine/art/ModelRasterizer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/LogCapture.h"

namespace {

// Pixels that show (soft glows included).
int OpaquePixels(const Engine::Sprite& s) {
  int n = 0;
  const auto& pixels = s.Pixels();
  // Pixels are four bytes each with alpha last, so the walk starts at 3 and steps by 4. An alpha
  // above 40 of 255 counts as showing.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    n += pixels[i] > 40 ? 1 : 0;
  return n;
}

// Registers a small gun of two meshes under the name that the 2/3 picture paths refer to. The
// meshes sit on a child of the root, so a picture comes out only if the whole hierarchy is
// searched.
void RegisterToyGun(Engine::ResourceRegistry& registry) {
  registry.RegisterTemplate(
      "GunModels/2/3", [](Engine::World& w, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& root = w.CreateGameObject("Gun", parent);
        Engine::GameObject& body = w.CreateGameObject("Model", &root.GetTransform());
        auto& barrel = body.AddComponent<Engine::MeshRenderer>();
        barrel.size = {0.06f, 0.06f, 0.4f};
        barrel.material.color = {0.3f, 0.3f, 0.35f, 1.0f};
        auto& grip = body.AddComponent<Engine::MeshRenderer>();
        grip.offset = {0.0f, -0.08f, -0.12f};
        grip.size = {0.05f, 0.14f, 0.07f};
        grip.material.color = {0.6f, 0.35f, 0.2f, 1.0f};
        return root;
      });
}

// A gun of many round parts: its triangles take hundreds of kilobytes.
void RegisterRoundGun(Engine::ResourceRegistry& registry, const std::string& name) {
  registry.RegisterTemplate(
      name, [](Engine::World& w, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& root = w.CreateGameObject("Gun", parent);
        for (int i = 0; i < 12; ++i) {
          auto& part = root.AddComponent<Engine::MeshRenderer>();
          part.mesh = Engine::MeshKind::Sphere;
          // The spheres are staggered over three heights and spread along z: the last, i = 11,
          // sits at y 0.04 and z 0.55.
          part.offset = {0.0f, 0.02f * static_cast<float>(i % 3), 0.05f * static_cast<float>(i)};
          part.size = glm::vec3(0.08f);
          part.material.color = {0.2f + 0.05f * static_cast<float>(i), 0.3f, 0.4f, 1.0f};
        }
        return root;
      });
}

// Pixels of the template `model` drawn by hand: built, its triangles collected, painted.
std::vector<unsigned char> DrawnByHand(Engine::World& world, const std::string& model, int size,
                                       Engine::ModelRasterizer::Style style) {
  // The parent is switched off before the gun is built under it, so the copy never appears in the
  // scene.
  Engine::GameObject& studio = world.CreateGameObject("ByHand");
  studio.SetActive(false);
  Engine::GameObject* gun = world.Resources().Instantiate(model, &studio.GetTransform());
  std::vector<Engine::ModelRasterizer::Triangle> triangles;
  if (gun) Engine::ModelRasterizer::Collect(*gun, triangles);
  // The triangles have been collected into their own list by now, so the model can go before
  // painting.
  world.Destroy(studio);
  return Engine::ModelRasterizer::Paint(triangles, size, size, style);
}

#if defined(__GLIBC__)
// Bytes that malloc currently has handed out, as glibc reports them.
std::optional<std::size_t> HeapInUse() {
  return mallinfo2().uordblks;
}
#else
// Other C libraries offer no such figure; the empty result makes the heap test skip itself.
std::optional<std::size_t> HeapInUse() {
  return std::nullopt;
}
#endif

// Samples of the path families, shared by two tests. The last three need a registered
// GunModels/2/3 template, so RegisterToyGun has to run before they are loaded.
constexpr const char* NAMED[] = {"UI/Coin",
                                 "UI/Star",
                                 "UI/StarEmpty",
                                 "UI/Lock",
                                 "UI/Check",
                                 "UI/Close",
                                 "UI/Badge",
                                 "UI/Play",
                                 "UI/Video",
                                 "UI/Gear",
                                 "UI/Sound",
                                 "UI/SoundOff",
                                 "UI/Vibrate",
                                 "UI/Glow",
                                 "UI/Rays",
                                 "UI/Circle",
                                 "UI/Arrow",
                                 "UI/Hand",
                                 "BoardIcon/Damage",
                                 "BoardIcon/FireRate",
                                 "UI/Button/green/300x120",
                                 "UI/Panel/600x400",
                                 "UI/Rounded/100x40/20",
                                 "GunIcons/2/3",
                                 "GunShadows/2/3",
                                 "UnlockGunIcons/2/3"};

TEST(GameSprites, HeadlessWorldsGetEveryNamedSprite) {
  TestSupport::HeadlessWorld w;
  GameSprites::Register(w->Resources());
  RegisterToyGun(w->Resources());
  for (const char* path : NAMED) {
    const auto sprite = Engine::Resources::LoadSprite(path);
    ASSERT_TRUE(sprite) << path;
    EXPECT_EQ(sprite->Pixels().size(),
              static_cast<std::size_t>(sprite->width) * sprite->height * 4);
    // Something is drawn, and not everywhere (a badge or icon has transparent corners).
    const int opaque = OpaquePixels(*sprite);
    // More than a fiftieth of the picture must show; for the 100x40 rectangle that is over 80 of
    // 4000 pixels.
    EXPECT_GT(opaque, sprite->width * sprite->height / 50) << path;
    // Rounded shapes, buttons and panels may fill their whole picture, so only the other sprites
    // must leave some of it empty.
    if (std::string_view(path).find("Rounded") == std::string_view::npos &&
        std::string_view(path).find("Button") == std::string_view::npos &&
        std::string_view(path).find("Panel") == std::string_view::npos) {
      EXPECT_LT(opaque, sprite->width * sprite->height) << path;
    }
  }
  // A colour and size outside the list above, to show that both numbers are read from the path,
  // width first.
  const auto button = Engine::Resources::LoadSprite("UI/Button/blue/320x90");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->width, 320);
  EXPECT_EQ(button->height, 90);
  // The model was built under a hidden parent that is gone at the end of the frame.
  w.RunFrames(1);
  EXPECT_EQ(w->Find("IconStudio"), nullptr);
}

TEST(GameSprites, PicturesArePaintedOnlyWhenTheirPixelsAreAskedFor) {
  // One world asks for the pixels as each picture is made; the other only after a few frames,
  // once the gun's model copy is gone. Both get the same pixels.
  std::vector<std::vector<unsigned char>> painted;
  {
    // The inner scope ends this world before the second one starts. Its pixels are copied into
    // painted, so they outlive it.
    TestSupport::HeadlessWorld early;
    GameSprites::Register(early->Resources());
    RegisterToyGun(early->Resources());
    for (const char* path : NAMED) {
      const auto sprite = early->Resources().LoadSprite(path);
      ASSERT_TRUE(sprite) << path;
      painted.push_back(sprite->Pixels());
    }
  }
  TestSupport::HeadlessWorld late;
  GameSprites::Register(late->Resources());
  RegisterToyGun(late->Resources());
  std::vector<std::shared_ptr<const Engine::Sprite>> sprites;
  for (const char* path : NAMED) {
    sprites.push_back(late->Resources().LoadSprite(path));
    ASSERT_TRUE(sprites.back()) << path;
    // Both checks read state without painting. Calling Pixels() here would trigger the very work
    // that must not have happened yet.
    EXPECT_FALSE(sprites.back()->IsPainted()) << path;
    EXPECT_TRUE(sprites.back()->pixels.empty()) << path;
  }
  // Gives the temporary gun model time to be destroyed, so painting below cannot lean on it.
  late.RunFrames(3);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    EXPECT_EQ(sprites[i]->Pixels(), painted[i]) << NAMED[i];
    EXPECT_TRUE(sprites[i]->IsPainted()) << NAMED[i];
    // The same picture loaded again is the one already painted.
    EXPECT_EQ(late->Resources().LoadSprite(NAMED[i]), sprites[i]) << NAMED[i];
  }
}

TEST(GameSprites, SilhouetteCoversTheIconsShapeInOneColour) {
  TestSupport::HeadlessWorld w;
  RegisterToyGun(w->Resources());
  // Make is called directly, so the sprite paths need no registration here; the gun template still
  // does.
  const auto icon = GameSprites::Make("GunIcons/2/3");
  const auto shadow = GameSprites::Make("GunShadows/2/3");
  ASSERT_TRUE(icon && shadow);
  std::set<std::array<unsigned char, 3>> colours;
  const auto& px = shadow->Pixels();
  for (std::size_t i = 0; i < px.size(); i += 4) {
    // Only fully opaque pixels are compared, which leaves softened edges out. Exactly one colour
    // also proves that the silhouette is not empty.
    if (px[i + 3] == 255) colours.insert({px[i], px[i + 1], px[i + 2]});
  }
  EXPECT_EQ(colours.size(), 1u);
  // The icon carries an outline around the same shape, so it covers at least as much.
  EXPECT_GE(OpaquePixels(*icon), OpaquePixels(*shadow));
}

TEST(GameSprites, GunPicturesWaitingToBePaintedKeepOnlyTheirSize) {
  if (!HeapInUse()) GTEST_SKIP() << "no heap figures on this platform";
  TestSupport::HeadlessWorld w;
  GameSprites::Register(w->Resources());
  RegisterRoundGun(w->Resources(), "GunModels/1/1");
  RegisterRoundGun(w->Resources(), "GunModels/1/2");
  // One gun first, painted, so that the meshes and the world's lists have their room.
  ASSERT_TRUE(w->Resources().LoadSprite("GunIcons/1/1"));
  // Asking for the pixels forces the painting, so memory that is set aside once and kept is
  // already counted in the first reading.
  ASSERT_FALSE(w->Resources().LoadSprite("UnlockGunIcons/1/1")->Pixels().empty());
  w.RunFrames(2);

  // Read after the frames above have removed the first gun's model copies; freeing them later
  // would hide growth caused by the waiting sprites.
  const std::size_t before = *HeapInUse();
  std::vector<std::shared_ptr<const Engine::Sprite>> waiting;
  for (const char* path : {"GunIcons/1/2", "GunShadows/1/2", "UnlockGunIcons/1/2"}) {
    waiting.push_back(w->Resources().LoadSprite(path));
    ASSERT_TRUE(waiting.back()) << path;
  }
  // The model copies built for these three pictures must be gone before the second reading.
  w.RunFrames(2);
  const std::size_t after = *HeapInUse();
  // Three sprites, their paths and their cache entries; the gun's 12 spheres' triangles alone
  // would be over 100 KB a picture.
  EXPECT_LT(after - std::min(after, before), 4096u);
  // Confirms that the reading was taken while the pictures were still unpainted.
  for (const auto& sprite : waiting)
    EXPECT_FALSE(sprite->IsPainted()) << sprite->path;
}

TEST(GameSprites, GunPicturesPaintTheModelAsDrawnWhenMade) {
  TestSupport::HeadlessWorld w;
  GameSprites::Register(w->Resources());
  RegisterToyGun(w->Resources());
  RegisterRoundGun(w->Resources(), "GunModels/1/1");
  using Style = Engine::ModelRasterizer::Style;
  struct Case {
    const char* path;
    const char* model;
    int size;
    Style style;
  };
  // Icons and silhouettes are 256 pixels square and unlock pictures 384. The rows mix a two-mesh
  // gun with one of twelve spheres, so pictures waiting together must not swap models, sizes or
  // styles.
  const Case cases[] = {{"GunIcons/2/3", "GunModels/2/3", 256, Style::Icon},
                        {"GunShadows/2/3", "GunModels/2/3", 256, Style::Silhouette},
                        {"UnlockGunIcons/2/3", "GunModels/2/3", 384, Style::Unlock},
                        {"GunIcons/1/1", "GunModels/1/1", 256, Style::Icon},
                        {"UnlockGunIcons/1/1", "GunModels/1/1", 384, Style::Unlock}};
  std::vector<std::shared_ptr<const Engine::Sprite>> sprites;
  for (const Case& c : cases)
    sprites.push_back(w->Resources().LoadSprite(c.path));
  // Painted some frames later, as a texture upload would.
  w.RunFrames(3);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const Case& c = cases[i];
    ASSERT_TRUE(sprites[i]) << c.path;
    EXPECT_EQ(sprites[i]->width, c.size) << c.path;
    // The reference is built and painted afresh in the same world, then compared byte for byte
    // with the sprite painted late.
    const std::vector<unsigned char> expected = DrawnByHand(*w, c.model, c.size, c.style);
    ASSERT_FALSE(expected.empty()) << c.path;
    EXPECT_TRUE(sprites[i]->Pixels() == expected) << c.path;
  }
  w.RunFrames(1);
  // Painting late builds the model once more, so one further frame has to clear that copy as well.
  EXPECT_EQ(w->Find("IconStudio"), nullptr);
}

TEST(GameSprites, GunPicturePaintedWithNoWorldIsBlankAndSaysSo) {
  std::shared_ptr<const Engine::Sprite> icon;
  {
    // The world ends with this block while the shared pointer keeps the sprite alive, still
    // unpainted.
    TestSupport::HeadlessWorld w;
    GameSprites::Register(w->Resources());
    RegisterToyGun(w->Resources());
    icon = w->Resources().LoadSprite("GunIcons/2/3");
    ASSERT_TRUE(icon);
  }
  // Capturing starts after the world has gone, so the message found below comes from the painting
  // and not from the loading.
  TestSupport::LogCapture log;
  const auto& pixels = icon->Pixels();
  // The picture keeps its promised size, 256 x 256 x 4 = 262144 bytes, so code that reads it by
  // width and height stays in bounds. All of them are zero, which means fully transparent.
  ASSERT_EQ(pixels.size(), std::size_t{256} * 256 * 4);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
  EXPECT_TRUE(log.Contains("GunModels/2/3")) << "an error names the model";
}

TEST(GameSprites, GunModelsWithoutMeshesMakeNoPicture) {
  TestSupport::HeadlessWorld w;
  // The template exists and builds two objects, but neither carries a mesh. The failure is
  // therefore about an empty model and not an unknown path, and the log must say so.
  w->Resources().RegisterTemplate(
      "GunModels/4/1", [](Engine::World& world, Engine::Transform* parent) -> Engine::GameObject& {
        Engine::GameObject& root = world.CreateGameObject("Gun", parent);
        world.CreateGameObject("Empty", &root.GetTransform());
        return root;
      });
  TestSupport::LogCapture log;
  EXPECT_EQ(GameSprites::Make("GunIcons/4/1"), nullptr);
  EXPECT_TRUE(log.Contains("'GunModels/4/1' has no meshes"));
}

TEST(GameSprites, UnknownPathsAndBadSizesMakeNothing) {
  // No gun templates are registered in this world, which is what makes GunIcons/9/9 fail.
  TestSupport::HeadlessWorld w;
  for (const char* path :
       {"UI/Nothing", "UI/Button/pink/100x100", "UI/Button/green/100", "UI/Button/green/4x4",
        "UI/Panel/100x99999", "UI/Rounded/10x10/-3", "UI/Rounded/10x10/", "GunIcons/9/9"}) {
    // Each path breaks one rule: an unknown name, an unknown colour, a missing height, a size too
    // small, a size too large, a negative last number, an empty last number and an absent gun
    // model. Each must give null, not a default picture.
    EXPECT_EQ(GameSprites::Make(path), nullptr) << path;
  }
}

}  // namespace
