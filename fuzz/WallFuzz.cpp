// Feeds arbitrary bytes to the reader of Wall.json as the game reads it.
#include "game/scene/TrackDocuments.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  GamePlay::WallDocument wall;
  Fuzz::Check(GamePlay::TrackDocuments::ParseWall("Wall.json", text, wall, error), error,
              "TrackDocuments::ParseWall");
  return 0;
}
