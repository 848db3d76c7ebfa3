// Feeds arbitrary bytes to the reader of ui/shop.json as the game reads it.
#include "game/scene/ShopTemplates.h"

#include "fuzz/FuzzDocument.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = Fuzz::Text(data, size);
  std::string error;
  CoreUI::ShopLayout layout;
  Fuzz::Check(CoreUI::ParseShopLayout(CoreUI::SHOP_LAYOUT_FILE, text, layout, error), error,
              "ParseShopLayout");
  return 0;
}
