#include "game/track/FreeBulletModel.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/run/MagazineController.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

/// The first leg lifts the bullet and carries it forward, turned on its side.
constexpr glm::vec3 FLIGHT_ROTATION{15.0f, 0.0f, 90.0f};
constexpr float ROTATE_TIME = 0.2f;
constexpr float LIFT_TIME = 0.3f;
constexpr glm::vec3 LIFT_OFFSET{0.0f, 0.4f, 0.75f};
/// The second leg drops it into the magazine's top at the size of the bullets inside.
constexpr float DROP_TIME = 0.2f;

}  // namespace

void FreeBulletModel::Moving(Engine::Callback<void()> callback) {
  arrival_ = std::move(callback);
  HandController* hand = TrackLinks::Hand();
  MagazineController* magazine = hand ? hand->GetCurrentMagazine() : nullptr;
  Engine::Transform& t = GetTransform();
  if (!magazine) {
    Arrived();
    return;
  }
  t.SetParent(&magazine->GetTransform(), true);
  const glm::vec3 topPos = magazine->GetLocalTopPos();
  const glm::vec3 bulletScale = magazine->GeBulletsScale();

  Engine::Tweens::LocalRotate(t, FLIGHT_ROTATION, ROTATE_TIME);
  Engine::Ref<FreeBulletModel> self(this);
  Engine::Tweens::LocalMove(t, t.LocalPosition() + LIFT_OFFSET, LIFT_TIME)
      .OnComplete([self, topPos, bulletScale] {
        if (!self) return;
        Engine::Transform& tr = self->GetTransform();
        Engine::Tweens::Scale(tr, bulletScale, DROP_TIME);
        Engine::Tweens::LocalMove(tr, topPos, DROP_TIME).OnComplete([self] {
          if (self) self->Arrived();
        });
      });
}

void FreeBulletModel::Arrived() {
  // Taken out first: the callback may send this bullet on another flight.
  Engine::Callback<void()> callback = std::move(arrival_);
  if (callback) callback();
  if (ObjectPoolingController* pools = TrackLinks::Pools())
    pools->BulletMoveIntoPool(GetGameObject());
}

}  // namespace GamePlay
