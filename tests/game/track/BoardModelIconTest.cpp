/*
 * Checks that an upgrade board shows the icon belonging to its type and that the icon fits between
 * the two texts. For each type it makes a board, sets the type, calls Init and compares the drawn
 * sprite with the board's icon and its path.
 */
#include <gtest/gtest.h>

#include "engine/render/WorldSprite.h"
#include "game/track/BoardModel.h"
#include "tests/game/track/TrackFixture.h"

namespace {

using GamePlay::BoardModel;
using GamePlay::BoardType;

TEST(BoardModel, TheBoardDrawsTheCataloguesIconOfItsType) {
  TrackTest::TrackFixture f;
  for (const auto& [type, path] : {std::pair{BoardType::Damage, "BoardIcon/Damage"},
                                   std::pair{BoardType::FireRate, "BoardIcon/FireRate"}}) {
    Engine::GameObject* go = Engine::Resources::Instantiate(GamePlay::TrackScene::UPGRADE_BOARD);
    ASSERT_NE(go, nullptr);
    auto& board = *go->GetComponent<BoardModel>();
    // The type must be set before Init, which picks the icon from it.
    board.myType = type;
    board.Init();
    ASSERT_TRUE(board.iconImage) << path;
    ASSERT_TRUE(board.icon) << path;
    EXPECT_EQ(board.iconImage->sprite, board.icon) << path;
    EXPECT_EQ(board.icon->path, path);
    // One maker of board icons: the sprite catalogue's badge, not a placeholder.
    EXPECT_EQ(board.icon->width, 256) << path;
    // Between the label above and the value below, on the board's face.
    const float iconY = board.iconImage->GetTransform().Position().y;
    // Positions are centres, so half of each size is added or taken away to compare edges: the
    // icon's top must lie below the label's bottom edge, and its bottom above the value's top
    // edge.
    const float half = board.iconImage->size.y * 0.5f;
    EXPECT_LT(iconY + half, board.label->GetTransform().Position().y - board.label->size * 0.5f);
    EXPECT_GT(iconY - half,
              board.valueTxt->GetTransform().Position().y + board.valueTxt->size * 0.5f);
  }
}

}  // namespace
