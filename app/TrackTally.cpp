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

// Calls `visit` with each piece of the track, in order: the enemies' parent and each of its
// children (a level's enemy block), then each line of the wall. A piece that is gone is visited
// as null. The blocks of a line are not pieces: a line keeps its three, and one that is gone is
// seen when the blocks are counted.
template <typename F>
void ForEachPiece(const GamePlay::MapController& map, F&& visit) {
  const Engine::Transform* enemies = map.enemiesTrans.Get();
  visit(enemies);
  if (enemies) {
    for (const Engine::Transform* child : enemies->Children())
      visit(child);
  }
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines)
    visit(line.Get());
}

}  // namespace

bool TrackTally::SamePieces(const GamePlay::MapController& map) const {
  // The pieces in the order ForEachPiece visits them, with an early way out at the first that
  // differs: this runs every frame.
  const Piece* known = pieces_.data();
  const Piece* const end = known + pieces_.size();
  auto same = [&known, end](const Engine::Transform* t) {
    if (known == end) return false;
    const Piece& piece = *known++;
    // A piece destroyed since reads as null here, so a new one in its place differs.
    return piece.transform.Get() == t && (!t || piece.children == t->ChildCount());
  };
  const Engine::Transform* enemies = map.enemiesTrans.Get();
  if (!same(enemies)) return false;
  if (enemies) {
    for (const Engine::Transform* child : enemies->Children()) {
      if (!same(child)) return false;
    }
  }
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines) {
    if (!same(line.Get())) return false;
  }
  return known == end;
}

void TrackTally::List(const GamePlay::MapController& map) {
  enemies_.clear();
  blocks_.clear();
  if (const Engine::Transform* enemies = map.enemiesTrans.Get()) ListBelow(*enemies, enemies_);
  for (const Engine::Ref<Engine::Transform>& line : map.blockLines) {
    if (const Engine::Transform* t = line.Get()) ListBelow(*t, blocks_);
  }
  pieces_.clear();
  ForEachPiece(map, [this](const Engine::Transform* t) {
    pieces_.push_back({Engine::Ref<const Engine::Transform>(t), t ? t->ChildCount() : 0});
  });
  listed_ = true;
  ++listings_;
}

bool TrackTally::Count() {
  enemiesKilled_ = 0;
  for (const Engine::Ref<GamePlay::EnemyController>& ref : enemies_) {
    const GamePlay::EnemyController* enemy = ref.Get();
    if (!enemy || enemy->IsDestroyed()) return false;
    if (enemy->myHeal > 0 && enemy->_heal <= 0) ++enemiesKilled_;
  }
  blocksBroken_ = 0;
  for (const Engine::Ref<GamePlay::BlockModel>& ref : blocks_) {
    const GamePlay::BlockModel* block = ref.Get();
    if (!block || block->IsDestroyed()) return false;
    if (block->myHeal > 0 && block->_heal <= 0) ++blocksBroken_;
  }
  return true;
}

void TrackTally::Update(const GamePlay::MapController& map) {
  if (listed_ && SamePieces(map) && Count()) return;
  List(map);
  Count();
}

}  // namespace App
