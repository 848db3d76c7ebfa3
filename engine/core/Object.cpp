#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace Engine {
namespace {

// Life blocks are small and made for every object; a free list keeps steady play from touching
// the heap when pools lend and return objects.
struct LifeBlockPool {
  std::vector<std::unique_ptr<LifeBlock[]>> chunks;
  std::vector<LifeBlock*> free;

  LifeBlock* Take() {
    if (free.empty()) {
      constexpr std::size_t CHUNK = 256;
      chunks.push_back(std::make_unique<LifeBlock[]>(CHUNK));
      for (std::size_t i = 0; i < CHUNK; ++i)
        free.push_back(&chunks.back()[CHUNK - 1 - i]);
    }
    LifeBlock* block = free.back();
    free.pop_back();
    return block;
  }
};

LifeBlockPool& Pool() {
  // Never destroyed: handles held in class-wide values are released during static destruction,
  // after a function-local pool would already be gone.
  static auto* pool = new LifeBlockPool();
  return *pool;
}

}  // namespace

LifeBlock* AcquireLifeBlock(Object* target) {
  LifeBlock* block = Pool().Take();
  block->target = target;
  block->refs = 1;
  return block;
}

void ReleaseLifeBlock(LifeBlock* block) noexcept {
  if (--block->refs == 0) {
    block->target = nullptr;
    Pool().free.push_back(block);
  }
}

Object::Object() : life_(AcquireLifeBlock(this)) {}

Object::~Object() {
  life_->target = nullptr;
  ReleaseLifeBlock(life_);
}

}  // namespace Engine
