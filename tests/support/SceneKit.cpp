/*
 * Assembles parts of the game inside a world the caller supplies. Both scene builders fill the
 * world's resource registry first and create objects afterwards, because the objects are made from
 * what was registered. The returned kit holds plain pointers and owns nothing, so it must not be
 * used after the world is gone.
 */
#include "tests/support/SceneKit.h"

#include <memory>
#include <string_view>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/GameSprites.h"
#include "game/scene/RunScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/services/QV_RemoteConfig.h"
#include "game/sound/SoundLibrary.h"
#include "game/sound/SoundManager.h"
#include "game/track/MapController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"

namespace TestSupport {

void RegisterFakeSprites(Engine::ResourceRegistry& registry,
                         std::initializer_list<const char*> prefixes, int width, int height) {
  for (const char* prefix : prefixes) {
    // The size is captured by value because the factory can run after this call has returned.
    registry.RegisterSpriteFactory(prefix, [width, height](std::string_view path) {
      auto sprite = std::make_shared<Engine::Sprite>();
      sprite->path = std::string(path);
      sprite->width = width;
      sprite->height = height;
      // Four bytes per pixel, all 255, make opaque white; a 2 x 2 picture takes 16 bytes.
      sprite->pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
      return std::shared_ptr<const Engine::Sprite>(std::move(sprite));
    });
  }
}

SceneKit SceneKit::TrackAndRun(Engine::World& world, std::string assets,
                               const std::function<void(DataCore::DataBaseManager&)>& beforeUi) {
  SceneKit kit;
  Engine::ResourceRegistry& registry = world.Resources();
  std::string error;
  if (assets.empty()) assets = SourceDir() + "/assets";
  // The board icons and other pictures, as every program registers them.
  GameSprites::Register(registry);
  // EXPECT records the failure and carries on; ASSERT would not compile in a function that returns
  // a value.
  EXPECT_TRUE(GamePlay::TrackScene::RegisterTrackTemplates(registry, assets, error)) << error;
  EXPECT_TRUE(RunScene::RegisterRunTemplates(registry, error)) << error;
  CoreSound::SoundLibrary::RegisterSounds(registry);
  kit.sound = &CoreSound::SoundLibrary::BuildSoundManager(world);
  // Runs before the UI manager, track and run exist, so they are built on the data it has changed.
  if (beforeUi) beforeUi(*DataCore::DataBaseManager::Instance());
  kit.ui = &world.CreateGameObject("UIManager").AddComponent<CoreUI::UIManager>();
  kit.track = GamePlay::TrackScene::BuildTrack(world);
  RunSceneOptions options;
  // The run hangs its gun row on an anchor from the track, so the track must be built first.
  options.gunRowParent = kit.track.gunRowAnchor;
  options.gunRowPosition = glm::vec3(0.0f);
  kit.hand = &RunScene::BuildRun(world, options);
  kit.hand->map = *kit.track.map;
  return kit;
}

SceneKit SceneKit::Screens(Engine::World& world, CoreSound::SoundRecord* record) {
  SceneKit kit;
  CoreUI::RegisterScreenTemplates(world.Resources());
  CoreUI::RegisterShopTemplates(world.Resources());
  QuorvaneSDK::QV_RemoteConfig::RegisterDefault(world.Resources());
  CoreSound::SoundLibrary::RegisterSounds(world.Resources());
  kit.sound = &CoreSound::SoundLibrary::BuildSoundManager(world);
  // Set before the UI is built, so that sounds started during the build can be recorded too.
  if (record) kit.sound->record = record;
  kit.ui = &CoreUI::BuildUi(world);
  return kit;
}

}  // namespace TestSupport
