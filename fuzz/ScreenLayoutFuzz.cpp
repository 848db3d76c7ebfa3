// Feeds arbitrary bytes to the reader of ui/layout.json as the game reads it.
#include "game/scene/ScreenLayout.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  CoreUI::ScreenLayout layout;
  Fuzz::Check(CoreUI::ScreenLayout::Parse(text, layout, error), error, "ScreenLayout::Parse");
  return 0;
}
