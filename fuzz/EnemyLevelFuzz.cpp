// Feeds arbitrary bytes to the reader of EnemyLevels/<n>.json as the game reads it.
#include "game/scene/TrackDocuments.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  GamePlay::EnemyLevelDocument level;
  Fuzz::Check(GamePlay::TrackDocuments::ParseEnemyLevel("EnemyLevels/1.json", text, level, error),
              error, "TrackDocuments::ParseEnemyLevel");
  return 0;
}
