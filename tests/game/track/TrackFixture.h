#pragma once

// The smallest whole scene the track's tests need: the data, the sound manager, the UI manager,
// the run's hand and gun row and the track, built by the real builders and connected as the
// game's scene connects them.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/run/CamFollow.h"
#include "game/run/FlyingBullet.h"
#include "game/run/HandController.h"
#include "game/scene/RunScene.h"
#include "game/scene/TrackScene.h"
#include "game/sound/SoundLibrary.h"
#include "game/sound/SoundManager.h"
#include "game/track/MapController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace TrackTest {

class TrackFixture {
 public:
  /// Vibrations of the phone, counted from the start.
  int vibrations = 0;
  TestSupport::HeadlessWorld w;
  CoreUI::UIManager* ui = nullptr;
  CoreSound::SoundManager* sound = nullptr;
  GamePlay::TrackObjects track;
  HandController* hand = nullptr;

  /// The track of the content folder `assets` (the built-in one when empty).
  explicit TrackFixture(std::string assets = {}) {
    const TestSupport::SceneKit kit = TestSupport::SceneKit::TrackAndRun(*w, std::move(assets));
    ui = kit.ui;
    sound = kit.sound;
    track = kit.track;
    hand = kit.hand;
    Engine::World& world = *w;
    // Vibration is observable on a phone with the setting on.
    world.GetPlatform().SetRuntimePlatform(Engine::RuntimePlatform::Android);
    world.GetPlatform().vibrationRecord = &vibrations;
    w.RunFrames(2);
  }

  Engine::World& World() { return *w; }
  GamePlay::MapController& Map() { return *track.map; }
  GamePlay::ObjectPoolingController& Pools() { return *track.pools; }
  DataCore::DataBaseManager& Data() { return *DataCore::DataBaseManager::Instance(); }
  int Vibrations() const { return vibrations; }

  /// A moving trigger tagged `tag` (a stand-in for the hand's body or a gun) at `position`.
  Engine::GameObject& Probe(const std::string& tag, glm::vec3 position,
                            glm::vec3 size = glm::vec3(0.1f)) {
    Engine::GameObject& go = World().CreateGameObject("Probe" + tag);
    go.SetTag(tag);
    go.AddComponent<Engine::MovingBody>();
    go.AddComponent<Engine::BoxCollider>().SetSize(size);
    go.GetTransform().SetPosition(position);
    return go;
  }

  /// A fired bullet of gun slot 0 from its pool, standing still at `position`.
  GamePlay::FlyingBullet& Bullet(glm::vec3 position, int damage) {
    if (!Pools().GetFlyingBullet(0)) Pools().SpawnFylingBullet(0);
    Engine::GameObject* go = Pools().GetFlyingBullet(0);
    auto* bullet = go->GetComponent<GamePlay::FlyingBullet>();
    bullet->myDamage = damage;
    go->GetTransform().SetParent(nullptr, true);
    go->GetTransform().SetPosition(position);
    go->SetActive(true);
    bullet->isFlying = false;
    return *bullet;
  }

  /// Whether a fired bullet is back, hidden, in its slot's pool.
  bool InPool(GamePlay::FlyingBullet& bullet) {
    Engine::GameObject& go = bullet.GetGameObject();
    return !go.ActiveSelf() &&
           go.GetTransform().Parent() ==
               Pools().flyingBullets[static_cast<std::size_t>(bullet.type)].Get();
  }

  /// Lets the physics steps deliver the contacts of what was just placed.
  void Contact() { w.RunFrames(2); }

  /// A level record with the given lines; everything else as the level document would have it.
  static DataCore::FixedLevelData Record(int level, std::vector<std::int32_t> indexs,
                                         std::vector<std::int32_t> ammoRoad,
                                         std::vector<std::int32_t> posRoad,
                                         std::vector<std::int32_t> boardLeft = {},
                                         std::vector<std::int32_t> boardRight = {}) {
    DataCore::FixedLevelData data;
    data.level = level;
    data.totalLine = static_cast<std::int32_t>(indexs.size());
    data.indexs = std::move(indexs);
    data.ammoRoad = std::move(ammoRoad);
    data.posRoad = std::move(posRoad);
    data.boardLeft = std::move(boardLeft);
    data.boardRight = std::move(boardRight);
    return data;
  }
};

/// Active children of `parent`.
inline int ShownChildren(const Engine::Transform& parent) {
  int n = 0;
  for (const Engine::Transform* child : parent.Children())
    if (child->GetGameObject().ActiveSelf() && !child->GetGameObject().IsDestroyed()) ++n;
  return n;
}

}  // namespace TrackTest
