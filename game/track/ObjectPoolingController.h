#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/ClassWide.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/data/CONFIG.h"

namespace GamePlay {

/// Ready-made hidden copies of what a run places and removes often: single bullets, "+N" sign
/// boards, loose-bullet groups (one pool per group size) and fired bullets (one pool per gun
/// slot). A pool is a parent object; each of its inactive children is free. Taking does not move
/// the object; returning hides it and puts it back under its pool.
class ObjectPoolingController : public Engine::Component {
 public:
  /// Gun slots, one fired-bullet pool each.
  static constexpr int GUN_SLOTS = CONFIG::AMOUNT_GUN_TYPES;
  static constexpr int BULLETS_AT_START = 20;
  /// Loose bullets that reach a magazine join the single-bullet pool until it holds this many;
  /// later ones are destroyed, so the pool does not grow by every bullet a long session collects.
  static constexpr int BULLETS_AT_MOST = 2 * BULLETS_AT_START;
  static constexpr int BOARDS_AT_START = 20;
  /// A top-up adds this many boards when the pool holds fewer.
  static constexpr int BOARDS_PER_TOP_UP = 20;
  /// Groups of every kind after each filling and top-up.
  static constexpr int GROUPS_PER_KIND = 10;
  /// A slot holding more fired bullets than this is not topped up.
  static constexpr int FLYING_BULLETS_ENOUGH = 49;
  static constexpr int FLYING_BULLETS_PER_TOP_UP = 100;

  /// The pools; set when the first one is created.
  static Engine::ClassWide<Engine::Ref<ObjectPoolingController>>& instance;

  Engine::Ref<Engine::Transform> bullets;
  Engine::Ref<Engine::Transform> bulletBoards;
  /// Template path of a single bullet (carries a FreeBulletModel).
  std::string bulletGO;
  /// Template path of a sign board (carries a BulletSignBoardModel).
  std::string bulletBoardGO;
  std::array<Engine::Ref<Engine::Transform>, GUN_SLOTS> flyingBullets;
  /// Template paths of the fired bullets, by gun slot (each carries a FlyingBullet of that type).
  std::array<std::string, GUN_SLOTS> flyingBulletGO;
  /// Parents of the loose-bullet-group pools, by kind (kind k holds groups of k + 1 bullets).
  std::vector<Engine::Ref<Engine::Transform>> freeBullets;
  /// Template paths of the groups, by kind.
  std::vector<std::string> freeBulletGO;
  /// The initial filling is done.
  bool isPoolingCompleted = false;

  void Awake() override;
  /// The initial filling.
  void Spawning();

  /// The first free single bullet, or null.
  [[nodiscard]] Engine::GameObject* GetBullet() const;
  /// Hides the bullet and puts it back into the single-bullet pool, or destroys it when the pool
  /// already holds BULLETS_AT_MOST.
  void BulletMoveIntoPool(Engine::GameObject& go);
  /// The first free sign board, or null.
  [[nodiscard]] Engine::GameObject* GetBulletBoard() const;
  void BulletBoardMoveIntoPool(Engine::GameObject& go);
  /// Adds 20 boards when the pool holds fewer than 20.
  void SpawnMoreBulletBoard();
  /// The first free group of kind `index` (groups of index + 1 bullets), or null.
  [[nodiscard]] Engine::GameObject* GetFreeBullet(int index) const;
  /// Hides the group and puts it into the pool of its size, whichever pool it came from.
  void FreeBulletMoveIntoPool(Engine::GameObject& go);
  /// Brings every kind back up to 10 groups.
  void SpawnMoreFreeBullet();
  /// The first free fired bullet of gun slot `index`, or null.
  [[nodiscard]] Engine::GameObject* GetFlyingBullet(int index) const;
  /// Hides the bullet and puts it back into the pool of its FlyingBullet's `type`.
  void FlyingBulletMoveIntoPool(Engine::GameObject& go);
  /// For gun slots 0 to `maxIndex`: adds 100 fired bullets to each pool holding 49 or fewer.
  void SpawnFylingBullet(int maxIndex);

 private:
  static Engine::GameObject* FirstFree(const Engine::Ref<Engine::Transform>& pool);
  /// A hidden copy of `templatePath` under `pool` at the local origin, scale 1, `rotation`.
  static void Create(const std::string& templatePath, const Engine::Ref<Engine::Transform>& pool,
                     glm::vec3 eulerDegrees);
};

}  // namespace GamePlay
