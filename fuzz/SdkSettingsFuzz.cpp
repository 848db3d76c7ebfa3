// Feeds arbitrary bytes to the reader of sdk/settings.json as the game reads it.
#include "sdk/Settings.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  Sdk::Settings settings;
  Fuzz::Check(settings.LoadText(text, "sdk/settings.json", error), error, "Settings::LoadText");
  return 0;
}
