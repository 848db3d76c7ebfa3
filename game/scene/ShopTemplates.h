#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "game/data/CONFIG.h"

namespace Engine {
class ResourceRegistry;
}  // namespace Engine

namespace CoreUI {

/// The shop's and the unlock screen's numbers a designer tunes (assets/ui/shop.json). Reference
/// units on the 1080 x 1920 canvas; the rules the screens apply in code (grid cells, spacing,
/// tab widths, the unlock button's place) are not here.
struct ShopLayout {
  // The shop.
  std::string title = "GUN SHOP";
  /// Height of the header with the title and the money counter.
  float headerHeight = 170.0f;
  std::array<std::string, CONFIG::AMOUNT_GUN_TYPES> tabCaptions{"PISTOL", "SMG", "SHOTGUN", "RIFLE",
                                                                "MINIGUN"};
  float tabFontSize = 34.0f;
  /// Side of a flying icon's resting slot; the icon lands at three times its rest size.
  float iconRestSize = 110.0f;
  /// Height of the resting row's centre above the preview area's bottom.
  float iconRestY = 90.0f;
  /// Width of the stage under the turning preview model.
  float stageWidth = 620.0f;
  glm::vec2 backButtonSize{460.0f, 140.0f};
  /// Height of the back button's centre above the screen's bottom.
  float backButtonY = 170.0f;
  std::string backCaption = "BACK";
  glm::vec2 unlockButtonSize{520.0f, 130.0f};
  std::string unlockCaption = "UNLOCK";
  std::string unlockSubCaption = "WATCH VIDEO";
  /// Width of a card's border around its inner panel.
  float cardBorder = 8.0f;
  float cardFontSize = 44.0f;

  // The unlock screen.
  std::string unlockTitle = "NEW GUN!";
  glm::vec2 unlockIconSize{820.0f, 560.0f};
  /// Height of the icon's centre above the screen's centre.
  float unlockIconY = 160.0f;
  glm::vec2 adsButtonSize{640.0f, 170.0f};
  float adsButtonY = -430.0f;
  std::string adsCaption = "UNLOCK";
  std::string adsSubCaption = "WATCH VIDEO";
  glm::vec2 thanksButtonSize{440.0f, 100.0f};
  float thanksButtonY = -620.0f;
  std::string thanksCaption = "NO, THANKS";
  std::string freeCaption = "CLAIM";
  std::string freeBadge = "FREE";
};

/// The layout document's place under the content folder, and its resource path.
inline constexpr std::string_view SHOP_LAYOUT_FILE = "ui/shop.json";
inline constexpr std::string_view SHOP_LAYOUT_PATH = "ui/shop";

/// Reads the layout document (`file`, when not empty, names it in faults). False with one fault per
/// line in `error`, each naming the file and the field.
bool ParseShopLayout(std::string_view file, std::string_view text, ShopLayout& out,
                     std::string& error);

/// Registers the shop and unlock screen templates by address, with the layout read from
/// "ui/shop" of the registry's content folder. An unsound document is logged at error level, the
/// game is asked to quit and nothing is registered.
void RegisterShopTemplates(Engine::ResourceRegistry& registry);
/// The same with a layout given in code.
void RegisterShopTemplates(Engine::ResourceRegistry& registry, const ShopLayout& layout);

}  // namespace CoreUI
