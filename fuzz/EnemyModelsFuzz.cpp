// Feeds arbitrary bytes to the reader of EnemyModels/models.json as the game reads it.
#include "game/track/EnemyModelDocument.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  GamePlay::EnemyModelDocument models;
  Fuzz::Check(
      GamePlay::EnemyModelDocument::Parse(text, GamePlay::EnemyModelDocument::FILE, models, error),
      error, "EnemyModelDocument::Parse");
  return 0;
}
