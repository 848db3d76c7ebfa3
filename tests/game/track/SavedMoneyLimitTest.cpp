/*
 * Checks that a payout added to saved money stops at INT_MAX instead of overflowing, for both
 * sources: a broken wall block and a collected enemy drop. Both tests run the same table, with a
 * new fixture for each case.
 */
#include <climits>

#include "game/track/BlockModel.h"
#include "game/track/EnemyController.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using TrackTest::TrackFixture;

struct Case {
  int saved;
  int paid;
  int expected;
};

// Money loaded from an old save may already sit at the top of the range; a payout holds there.
constexpr Case CASES[] = {
    {2147483600, 100, INT_MAX},
    {INT_MAX, 1, INT_MAX},
    {INT_MAX - 100, 100, INT_MAX},
    {-50, 30, -20},
};

TEST(BlockModel, BrokenBlockPaysUpToTheIntLimit) {
  for (const Case c : CASES) {
    TrackFixture f;
    auto& block =
        *f.Map().blockLines[0]->GetChild(1).GetGameObject().GetComponent<GamePlay::BlockModel>();
    block.myHeal = 10;
    block.myMoney = c.paid;
    // Init comes after the health and money are set, so that the block starts from these values;
    // the bullet's damage of 10 then breaks it in one hit.
    block.Init(0);
    f.Data().SetMoney(c.saved);
    f.hand->StartRun();
    f.Bullet(block.GetTransform().Position() + glm::vec3(0, 0.3f, 0), 10);
    f.Contact();
    EXPECT_EQ(f.Data().GetMoney(), c.expected) << c.saved << " + " << c.paid;
  }
}

TEST(EnemyController, CollectedEnemyDropPaysUpToTheIntLimit) {
  // Well before the first line at z = 4, away from the track's own objects.
  constexpr glm::vec3 AT{0.0f, 0.0f, -20.0f};
  for (const Case c : CASES) {
    TrackFixture f;
    Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::ENEMY);
    go->GetTransform().SetPosition(AT);
    auto& enemy = *go->GetComponent<GamePlay::EnemyController>();
    enemy.myHeal = 10;
    enemy.myMoney = c.paid;
    enemy.Init();
    f.w.RunFrames(1);
    f.Bullet(AT + glm::vec3(0, 0.6f, 0), 10);
    f.Contact();
    // Set after the enemy is shot, so that only collecting the drop with the gun probe can change
    // the balance.
    f.Data().SetMoney(c.saved);
    f.Probe("Gun", AT + glm::vec3(0, 0.3f, 0));
    f.Contact();
    EXPECT_EQ(f.Data().GetMoney(), c.expected) << c.saved << " + " << c.paid;
  }
}

}  // namespace
