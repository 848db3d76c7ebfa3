// Feeds arbitrary bytes to the reader of levels.json as the game reads it.
#include "game/data/ConfigData.h"
#include "game/data/LevelDocument.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  DataCore::ConfigData config;
  Fuzz::Check(DataCore::LevelDocument::Load(text, config, error), error, "LevelDocument::Load");
  return 0;
}
