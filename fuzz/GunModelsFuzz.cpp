// Feeds arbitrary bytes to the reader of GunModels/models.json as the game reads it.
#include "game/run/RunModelDocument.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  RunModelDocument::Guns guns;
  Fuzz::Check(RunModelDocument::ParseGuns(text, RunModelDocument::GUNS_FILE, guns, error), error,
              "RunModelDocument::ParseGuns");
  return 0;
}
