/*
 * Builds the track for a level and ends the run once the guns are past the wall. SetupMap clears
 * the old track, then places the collectible lines, the sandbag, the enemy block and the finish
 * line along z, and resets the wall and its high-score marker. Signs and loose bullets come from
 * pools, the enemy block from the level's own content. During the run FixedUpdate compares the
 * guns with the last line of the wall.
 */
#include "game/track/MapController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "game/run/GunsMoverController.h"
#include "game/services/SDKManager.h"
#include "game/track/BlockModel.h"
#include "game/track/BoardModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "game/track/EnemyController.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/TrackLinks.h"

namespace GamePlay {
namespace {

constexpr int LOOSE_BULLET_LINE = 1;

// Null stands for a missing entry, so a list that is too short leads to a warning in the caller
// and not to a read past its end. The pointer leads into the level data itself and is for reading
// only.
template <typename T>
T* At(const std::vector<T>& list, std::size_t index) {
  return index < list.size() ? const_cast<T*>(&list[index]) : nullptr;
}

/// Hidden at once and freed at the end of the frame, so nothing of it meets a bullet or the hand
/// in the meantime.
void Remove(Engine::GameObject& go) {
  go.SetActive(false);
  Engine::World::Current().Destroy(go);
}

}  // namespace

// Any value other than 0 and 1 gives the right lane, negative ones included.
float MapController::LaneX(int posRoad) noexcept {
  if (posRoad == 0) return LANE_LEFT_X;
  if (posRoad == 1) return LANE_CENTRE_X;
  return LANE_RIGHT_X;
}

void MapController::SetupMap(const DataCore::FixedLevelData& data) {
  // Has to come first: it hands pieces back to the pools that the placement below draws from, and
  // it switches off the two colliders enabled next.
  ClearMap();
  if (reloadSignCol) reloadSignCol->SetEnabled(true);
  if (endRaceCol) endRaceCol->SetEnabled(true);
  PlaceCollectibleLines(data);
  const float end = TrackEnd(data);
  if (sandbagTrans) sandbagTrans->SetLocalPosition(glm::vec3(0.0f, 0.0f, end + SANDBAG_DISTANCE));
  // The finish line depends on the row end returned here, so the enemies are placed before it.
  const float rowsEnd = PlaceEnemyBlock(data.level, end);
  PlaceFinishLine(end, rowsEnd);
  ResetWall();
  PlaceHighscoreMarker();
  if (HandController* hand = TrackLinks::Hand()) hand->MarkMapSpawned();
}

// Counts totalLine, while PlaceCollectibleLines takes one step for each entry of indexs; the two
// ends agree only when the level data gives both the same length.
float MapController::TrackEnd(const DataCore::FixedLevelData& data) {
  return START_Z + DISTANCE_LINE * static_cast<float>(data.totalLine);
}

// Walks indexs with a separate cursor for each kind of line: j for loose bullets, i for sign
// boards. The value lists are therefore packed without gaps. With indexs 1, 0, 1 the board line
// reads boardLeft[0] and boardRight[0], and the last line reads ammoRoad[1] and posRoad[1].
void MapController::PlaceCollectibleLines(const DataCore::FixedLevelData& data) {
  ObjectPoolingController* pools = TrackLinks::Pools();
  float z = START_Z;
  std::size_t i = 0;
  std::size_t j = 0;
  for (const std::int32_t entry : data.indexs) {
    if (entry == LOOSE_BULLET_LINE) {
      const std::int32_t* ammo = At(data.ammoRoad, j);
      const std::int32_t* lane = At(data.posRoad, j);
      // Ammo counts start at 1 and pool kinds at 0, so a group of 3 bullets is kind 2.
      Engine::GameObject* group = pools && ammo ? pools->GetFreeBullet(*ammo - 1) : nullptr;
      if (group && lane) {
        Engine::Transform& t = group->GetTransform();
        t.SetParent(freeBullets.Get(), true);
        t.SetLocalScale(glm::vec3(1.0f));
        t.SetLocalEulerAngles(glm::vec3(0.0f));
        t.SetLocalPosition(glm::vec3(LaneX(*lane), 0.0f, z));
        group->SetActive(true);
      } else {
        Engine::Log::Warning("SetupMap: level {}: no loose-bullet group for line {}", data.level,
                             j);
      }
      // Advances even when the group was missing, as z does below, so later lines keep their own
      // data and places.
      ++j;
    } else {
      const std::int32_t* values[2] = {At(data.boardLeft, i), At(data.boardRight, i)};
      const float xs[2] = {-BOARD_DISTANCE_X, BOARD_DISTANCE_X};
      for (int side = 0; side < 2; ++side) {
        Engine::GameObject* board = pools ? pools->GetBulletBoard() : nullptr;
        auto* sign = board ? board->GetComponent<BulletSignBoardModel>() : nullptr;
        if (!sign || !values[side]) {
          Engine::Log::Warning("SetupMap: level {}: no sign board for line {}", data.level, i);
          continue;
        }
        board->GetTransform().SetParent(bulletBoards.Get(), true);
        sign->Init(*values[side], glm::vec3(xs[side], 0.0f, z));
        board->SetActive(true);
      }
      ++i;
    }
    z += DISTANCE_LINE;
  }
}

// Returns the z one spacing past the last row, measured inside the rows' container: three rows
// starting at 0 give 3 * DISTANCE_ENEMY_LINE. Without level content or rows it returns 0.
float MapController::PlaceEnemyBlock(int level, float end) {
  float a = 0.0f;
  const std::string path = "EnemyLevels/" + std::to_string(level);
  Engine::GameObject* copy = Engine::Resources::Instantiate(path, enemiesTrans.Get());
  if (!copy) return a;
  Engine::Transform& ct = copy->GetTransform();
  ct.SetLocalScale(glm::vec3(1.0f));
  ct.SetLocalEulerAngles(glm::vec3(0.0f));
  ct.SetLocalPosition(glm::vec3(0.0f, 0.0f, DISTANCE_ENEMY_LINE + (end + SANDBAG_DISTANCE) + 1));
  if (ct.ChildCount() > 0) {
    Engine::Transform& container = ct.GetChild(0);
    // The first row keeps its authored z and sets the start; the others are spaced out behind it.
    if (container.ChildCount() > 0) a = container.GetChild(0).LocalPosition().z;
    for (Engine::Transform* row : container.Children()) {
      row->SetLocalPosition(glm::vec3(0.0f, 0.0f, a));
      // Only a row's first child is looked at; content that is neither an enemy nor a board is
      // moved with its row but not reset.
      if (row->ChildCount() > 0) {
        Engine::GameObject& content = row->GetChild(0).GetGameObject();
        if (auto* enemy = content.GetComponent<EnemyController>()) {
          enemy->Init();
        } else if (auto* board = content.GetComponent<BoardModel>()) {
          board->Init();
        }
      }
      a += DISTANCE_ENEMY_LINE;
    }
  }
  copy->SetActive(true);
  return a;
}

void MapController::PlaceFinishLine(float end, float rowsEnd) {
  if (endRaceTrans)
    endRaceTrans->SetLocalPosition(
        glm::vec3(0.0f, 0.0f, rowsEnd + (DISTANCE_ENEMY_LINE + (end + 1))));
}

// Gives each line's index to its first three children that are blocks. An empty slot in blockLines
// is skipped but still uses up its number, so the indices match the positions in the list.
void MapController::ResetWall() {
  for (std::size_t k = 0; k < blockLines.size(); ++k) {
    Engine::Transform* line = blockLines[k].Get();
    if (!line) continue;
    line->GetGameObject().SetName(std::to_string(k));
    for (int b = 0; b < 3 && b < line->ChildCount(); ++b) {
      if (auto* block = line->GetChild(b).GetGameObject().GetComponent<BlockModel>())
        block->Init(static_cast<int>(k));
    }
  }
}

void MapController::PlaceHighscoreMarker() {
  if (!highscoreTrans || blockLines.empty()) return;
  const int saved = TrackLinks::Data().GetHighscoreBlock();
  const int last = static_cast<int>(blockLines.size()) - 1;
  // A saved line from a longer wall of an older build must not index past this one.
  const int h = std::clamp(saved, 0, last);
  if (h != saved)
    Engine::Log::Warning(
        "SetupMap: saved block high score {} is not a line of the wall; marker at {}", saved, h);
  const Engine::Transform* line = blockLines[static_cast<std::size_t>(h)].Get();
  // A missing line counts as z 0, so the marker still gets a place.
  const float lineZ = line ? line->LocalPosition().z : 0.0f;
  highscoreTrans->SetLocalPosition(glm::vec3(HIGHSCORE_X, 0.0f, lineZ + HIGHSCORE_DISTANCE));
}

// Untaken groups and sign boards go back to the pools, while taken groups and enemy blocks are
// destroyed. The pools are asked for more pieces last, after the returns.
void MapController::ClearMap() {
  ObjectPoolingController* pools = TrackLinks::Pools();
  if (freeBullets) {
    std::vector<Engine::GameObject*> untaken;
    // Walks a copy of the child list and pools the untaken groups only afterwards, so changes to
    // the parent's children don't disturb the loop.
    for (Engine::Transform* child : std::vector<Engine::Transform*>(freeBullets->Children())) {
      Engine::GameObject& go = child->GetGameObject();
      // Destroyed objects are freed at the end of the frame, so a second clear within one frame
      // can still meet them here.
      if (go.IsDestroyed()) continue;
      auto* group = go.GetComponent<FreeBulletsController>();
      if (group && group->isCompleted) {
        Remove(go);
      } else {
        untaken.push_back(&go);
      }
    }
    if (pools) {
      for (Engine::GameObject* go : untaken)
        pools->FreeBulletMoveIntoPool(*go);
    }
  }
  if (bulletBoards && pools) {
    // Relies on the pool taking each board out from under bulletBoards; if a board stayed a child,
    // this loop would not end.
    while (bulletBoards->ChildCount() > 0)
      pools->BulletBoardMoveIntoPool(bulletBoards->GetChild(0).GetGameObject());
  }
  if (enemiesTrans) {
    for (Engine::Transform* child : std::vector<Engine::Transform*>(enemiesTrans->Children())) {
      if (!child->GetGameObject().IsDestroyed()) Remove(child->GetGameObject());
    }
  }
  if (reloadSignCol) reloadSignCol->SetEnabled(false);
  if (endRaceCol) endRaceCol->SetEnabled(false);
  if (pools) {
    pools->SpawnMoreFreeBullet();
    pools->SpawnMoreBulletBoard();
  }
}

void MapController::FixedUpdate() {
  HandController* hand = TrackLinks::Hand();
  // The gunIndex test matters: with a negative index GunsPastWall has no slot to check and would
  // return true at once.
  if (!hand || !hand->game_run || hand->gunIndex < 0) return;
  if (GunsPastWall(*hand)) EndRunAtWall(*hand);
}

// True once the near side of each loaded gun lies beyond the far side of the last line. With the
// wall ending at 50, guns at 50.5 and 50 are not past it yet, because touching still counts as not
// past.
bool MapController::GunsPastWall(const HandController& hand) const {
  if (blockLines.empty() || !hand.guns) return false;
  const Engine::Transform* last = blockLines.back().Get();
  if (!last) return false;
  // Broken blocks keep their boxes, so the far side of the line stays where it was built.
  float wallEnd = last->Position().z;
  for (const Engine::Transform* block : last->Children()) {
    if (const auto* col = block->GetGameObject().GetComponent<Engine::BoxCollider>())
      wallEnd = std::max(wallEnd, col->WorldBounds().max.z);
  }
  // gunIndex names the last slot to test and is not a count: 2 covers slots 0, 1 and 2. The cap
  // keeps it inside the slot array.
  const int loaded = std::min(hand.gunIndex, GunsMoverController::GUN_SLOTS - 1);
  for (int slot = 0; slot <= loaded; ++slot) {
    const Engine::Transform* gun = hand.guns->guns[static_cast<std::size_t>(slot)].Get();
    if (!gun) continue;
    const auto* col = gun->GetGameObject().GetComponent<Engine::BoxCollider>();
    const float near = col ? col->WorldBounds().min.z : gun->Position().z;
    if (near <= wallEnd) return false;
  }
  return true;
}

void MapController::EndRunAtWall(HandController& hand) {
  hand.StopRun();
  DataCore::DataBaseManager& data = TrackLinks::Data();
  const int level = data.GetCurrentLevel();
  // Sent for each run that gets past the wall, whichever screen follows.
  if (auto* sdk = QuorvaneSDK::SDKManager::Instance()) sdk->PushCompletedLevelAF(level);
  const int bullets = hand.totalBullets;
  if (CoreUI::UIManager* ui = TrackLinks::UI()) {
    // One bullet left is enough for the win screen; with none the run is lost although the wall
    // was passed.
    if (bullets >= 1) {
      ui->SpawnWinScreen(bullets);
    } else {
      ui->SpawnLoseScreen(level);
    }
  }
}

}  // namespace GamePlay
