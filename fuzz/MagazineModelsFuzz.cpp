// Feeds arbitrary bytes to the reader of Magazines/models.json as the game reads it.
#include "game/run/RunModelDocument.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  RunModelDocument::Magazines magazines;
  Fuzz::Check(
      RunModelDocument::ParseMagazines(text, RunModelDocument::MAGAZINES_FILE, magazines, error),
      error, "RunModelDocument::ParseMagazines");
  return 0;
}
