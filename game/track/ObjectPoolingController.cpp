/*
 * Fills the pools with hidden template copies, hands them out and takes them back, with the active
 * flag as the mark of use. The Get methods return an inactive child and leave it inactive, so the
 * caller must activate it before asking again, or the same object comes back. Returning hides the
 * object before moving it under its pool. Get creates nothing: it returns null when a pool runs
 * dry, so the top-up methods have to run beforehand.
 */
#include "game/track/ObjectPoolingController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/run/FlyingBullet.h"
#include "game/track/FreeBulletsController.h"

namespace GamePlay {
namespace {

/// Single bullets lie tilted in their pool, as they sit when sent on a flight.
constexpr glm::vec3 BULLET_POOL_ROTATION{15.0f, 0.0f, -15.0f};

int ChildCount(const Engine::Ref<Engine::Transform>& pool) {
  return pool ? pool->ChildCount() : 0;
}

}  // namespace

// Never destroyed: a Ref released at process exit could outlive the engine's handle pool.
Engine::ClassWide<Engine::Ref<ObjectPoolingController>>& ObjectPoolingController::instance =
    *new Engine::ClassWide<Engine::Ref<ObjectPoolingController>>();

void ObjectPoolingController::Awake() {
  // The first live instance stays registered; a later one fills its own pools without replacing
  // it.
  if (!instance.Get()) instance = Engine::Ref<ObjectPoolingController>(this);
  isPoolingCompleted = false;
  Spawning();
}

// Fired bullets are not made here; SpawnFylingBullet adds them, slot by slot.
void ObjectPoolingController::Spawning() {
  for (int i = 0; i < BULLETS_AT_START; ++i)
    Create(bulletGO, bullets, BULLET_POOL_ROTATION);
  for (int i = 0; i < BOARDS_AT_START; ++i)
    Create(bulletBoardGO, bulletBoards, glm::vec3(0.0f));
  // Stops at the shorter list so that both can be indexed: 5 parents with 4 templates fill kinds 0
  // to 3.
  const std::size_t kinds = std::min(freeBullets.size(), freeBulletGO.size());
  for (int pass = 0; pass < GROUPS_PER_KIND; ++pass) {
    for (std::size_t k = 0; k < kinds; ++k)
      Create(freeBulletGO[k], freeBullets[k], glm::vec3(0.0f));
  }
  isPoolingCompleted = true;
}

Engine::GameObject* ObjectPoolingController::FirstFree(const Engine::Ref<Engine::Transform>& pool) {
  if (!pool) return nullptr;
  for (Engine::Transform* child : pool->Children()) {
    Engine::GameObject& go = child->GetGameObject();
    // A destroyed child may still be listed under its parent, so being inactive is not enough.
    if (!go.ActiveSelf() && !go.IsDestroyed()) return &go;
  }
  return nullptr;
}

void ObjectPoolingController::Create(const std::string& templatePath,
                                     const Engine::Ref<Engine::Transform>& pool,
                                     glm::vec3 eulerDegrees) {
  if (!pool) return;
  Engine::GameObject* go = Engine::Resources::Instantiate(templatePath, pool.Get());
  if (!go) return;
  go->SetActive(false);
  Engine::Transform& t = go->GetTransform();
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalEulerAngles(eulerDegrees);
  t.SetLocalScale(glm::vec3(1.0f));
}

Engine::GameObject* ObjectPoolingController::GetBullet() const {
  return FirstFree(bullets);
}

void ObjectPoolingController::BulletMoveIntoPool(Engine::GameObject& go) {
  go.SetActive(false);
  Engine::Transform& t = go.GetTransform();
  // Every collected loose bullet ends here; the pool needs only enough for the bonus-bullet
  // effect, which takes its bullets back within half a second.
  if (ChildCount(bullets) >= BULLETS_AT_MOST && t.Parent() != bullets.Get()) {
    // Reached only by bullets from outside the pool: at 40 children a newcomer is destroyed, while
    // one still parented here is put back without raising the count.
    go.GetWorld().Destroy(go);
    return;
  }
  t.SetParent(bullets.Get(), true);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalEulerAngles(BULLET_POOL_ROTATION);
  t.SetLocalScale(glm::vec3(1.0f));
}

Engine::GameObject* ObjectPoolingController::GetBulletBoard() const {
  return FirstFree(bulletBoards);
}

void ObjectPoolingController::BulletBoardMoveIntoPool(Engine::GameObject& go) {
  go.SetActive(false);
  Engine::Transform& t = go.GetTransform();
  t.SetParent(bulletBoards.Get(), true);
  // Position and rotation stay as they were, so whoever takes the board next has to set them.
  t.SetLocalScale(glm::vec3(1.0f));
}

void ObjectPoolingController::SpawnMoreBulletBoard() {
  // The count includes boards in use that still hang under the pool: 19 become 39, 20 stay 20.
  if (ChildCount(bulletBoards) >= BOARDS_AT_START) return;
  for (int i = 0; i < BOARDS_PER_TOP_UP; ++i)
    Create(bulletBoardGO, bulletBoards, glm::vec3(0.0f));
}

Engine::GameObject* ObjectPoolingController::GetFreeBullet(int index) const {
  if (index < 0 || index >= static_cast<int>(freeBullets.size())) return nullptr;
  return FirstFree(freeBullets[static_cast<std::size_t>(index)]);
}

void ObjectPoolingController::FreeBulletMoveIntoPool(Engine::GameObject& go) {
  go.SetActive(false);
  auto* group = go.GetComponent<FreeBulletsController>();
  // A group of 3 bullets gives kind 2; an empty group or a missing component gives -1, which the
  // check below rejects.
  const int kind = group ? static_cast<int>(group->bullets.size()) - 1 : -1;
  if (kind < 0 || kind >= static_cast<int>(freeBullets.size())) {
    // The object is already hidden by now but keeps its present parent.
    Engine::Log::Warning("FreeBulletMoveIntoPool: '{}' has no group pool of its size", go.Name());
    return;
  }
  Engine::Transform& t = go.GetTransform();
  t.SetParent(freeBullets[static_cast<std::size_t>(kind)].Get(), true);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
}

void ObjectPoolingController::SpawnMoreFreeBullet() {
  const std::size_t kinds = std::min(freeBullets.size(), freeBulletGO.size());
  for (int pass = 0; pass < GROUPS_PER_KIND; ++pass) {
    for (std::size_t k = 0; k < kinds; ++k) {
      // Checked anew on each pass, so a kind gains one group at a time until it holds 10: from 7,
      // three passes create and seven do nothing.
      if (ChildCount(freeBullets[k]) <= GROUPS_PER_KIND - 1)
        Create(freeBulletGO[k], freeBullets[k], glm::vec3(0.0f));
    }
  }
}

Engine::GameObject* ObjectPoolingController::GetFlyingBullet(int index) const {
  if (index < 0 || index >= GUN_SLOTS) return nullptr;
  return FirstFree(flyingBullets[static_cast<std::size_t>(index)]);
}

void ObjectPoolingController::FlyingBulletMoveIntoPool(Engine::GameObject& go) {
  go.SetActive(false);
  auto* bullet = go.GetComponent<FlyingBullet>();
  const int slot = bullet ? bullet->type : -1;
  if (slot < 0 || slot >= GUN_SLOTS) {
    Engine::Log::Warning("FlyingBulletMoveIntoPool: '{}' has no gun slot pool", go.Name());
    return;
  }
  Engine::Transform& t = go.GetTransform();
  t.SetParent(flyingBullets[static_cast<std::size_t>(slot)].Get(), true);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
}

void ObjectPoolingController::SpawnFylingBullet(int maxIndex) {
  for (int slot = 0; slot <= maxIndex && slot < GUN_SLOTS; ++slot) {
    const Engine::Ref<Engine::Transform>& pool = flyingBullets[static_cast<std::size_t>(slot)];
    // A top-up is a whole batch: 49 children become 149, while 50 stay 50.
    if (ChildCount(pool) > FLYING_BULLETS_ENOUGH) continue;
    for (int i = 0; i < FLYING_BULLETS_PER_TOP_UP; ++i)
      Create(flyingBulletGO[static_cast<std::size_t>(slot)], pool, glm::vec3(0.0f));
  }
}

}  // namespace GamePlay
