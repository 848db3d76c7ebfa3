#include "app/TrackTally.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/track/BlockModel.h"
#include "game/track/EnemyController.h"
#include "game/track/MapController.h"

namespace App {
namespace {

template <typename T>
void ListBelow(const Engine::Transform& t, std::vector<Engine::Ref<T>>& out) {
  if (T* c = t.GetGameObject().GetComponent<T>()) out.emplace_back(c);
  for (const Engine::Transform* child : t.Children())
    ListBelow(*child, out);
}

}  // namespace

void TrackTally::Pieces(const GamePlay::MapController& map, std::vector<Piece>& out) {
  out.clear();
  // A piece emptied and refilled in one frame still reads as changed by its children; a line of
  // the wall that is gone reads as a null piece.
  auto add = [&out](const Engine::Transform* t) {
    if (!t) {
      out.push_back({});
      return;
    }
    out.push_back({t, t->ChildCount()});
    for (const Engine::Transform* child : t->Children())
      out.push_back({child, child->ChildCount()});
  };
  add(map.enemiesTrans.Get());
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines)
    add(line.Get());
}

void TrackTally::List(const GamePlay::MapController& map) {
  enemies_.clear();
  blocks_.clear();
  if (const Engine::Transform* enemies = map.enemiesTrans.Get()) ListBelow(*enemies, enemies_);
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines) {
    if (const Engine::Transform* t = line.Get()) ListBelow(*t, blocks_);
  }
  listed_ = true;
  ++listings_;
}

void TrackTally::Update(const GamePlay::MapController& map) {
  Pieces(map, now_);
  if (!listed_ || now_ != pieces_) {
    pieces_.swap(now_);
    List(map);
  }
  enemiesKilled_ = 0;
  for (const Engine::Ref<GamePlay::EnemyController>& ref : enemies_) {
    const GamePlay::EnemyController* enemy = ref.Get();
    if (enemy && enemy->myHeal > 0 && enemy->_heal <= 0) ++enemiesKilled_;
  }
  blocksBroken_ = 0;
  for (const Engine::Ref<GamePlay::BlockModel>& ref : blocks_) {
    const GamePlay::BlockModel* block = ref.Get();
    if (block && block->myHeal > 0 && block->_heal <= 0) ++blocksBroken_;
  }
}

}  // namespace App
