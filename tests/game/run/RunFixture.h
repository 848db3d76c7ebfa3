#pragma once

// The run's tests play in the game's own scene: data, sounds, the UI manager, the track and the
// run, built by the real builders and connected as the game connects them.

#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/data/DataBaseManager.h"
#include "game/run/CamFollow.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/run/MagazineController.h"
#include "game/scene/RunScene.h"
#include "game/scene/TrackScene.h"
#include "game/sound/SoundLibrary.h"
#include "game/sound/SoundManager.h"
#include "game/track/MapController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace RunTest {

class RunFixture {
 public:
  TestSupport::HeadlessWorld w;
  CoreUI::UIManager* ui = nullptr;
  GamePlay::TrackObjects track;
  HandController* hand = nullptr;

  /// `choose` runs before the scene starts, so the chosen guns are in place at the first Init.
  template <typename Choose>
  explicit RunFixture(Choose choose) {
    Build(choose);
  }
  RunFixture() {
    Build([](DataCore::DataBaseManager&) {});
  }

  Engine::World& World() { return *w; }
  HandController& Hand() { return *hand; }
  GamePlay::GunsMoverController& Row() { return *hand->guns; }
  CamFollow& Rig() { return *hand->camFollower; }
  GamePlay::MagazineController& Magazine(int slot) { return *hand->magazines.at(slot); }
  bool Shown(int slot) { return Magazine(slot).GetGameObject().ActiveSelf(); }
  Engine::Transform& Gun(int slot) { return *Row().guns.at(slot); }
  GamePlay::ObjectPoolingController& Pools() { return *track.pools; }
  std::string Label() { return hand->bulletsTxt->text; }

  /// The reload sign's contact: stop, no steering, camera still, then the decision.
  void ReachReloadZone() { hand->StopAtReloadZone(); }
  /// Credits and delivers `bullets` as a loose-bullet pickup would.
  void Collect(int bullets) {
    hand->CountTotalBullets(bullets);
    hand->IncreaseBullett(bullets);
  }

 private:
  template <typename Choose>
  void Build(Choose choose) {
    const TestSupport::SceneKit kit = TestSupport::SceneKit::TrackAndRun(
        *w, {}, [&choose](DataCore::DataBaseManager& data) { choose(data); });
    ui = kit.ui;
    track = kit.track;
    hand = kit.hand;
    w.RunFrames(2);
  }
};

}  // namespace RunTest
