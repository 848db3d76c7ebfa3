#pragma once

#include <memory>
#include <string_view>

namespace Engine {
class ResourceRegistry;
struct Sprite;
}  // namespace Engine

/// The game's picture catalogue: the sprites it loads by path, made by code on the CPU. Loading one
/// gives its size at once; its pixels are painted the first time they are asked for
/// (Sprite::Pixels: a texture upload, a PNG, a test), so headless runs never paint. No graphics
/// context is needed either way.
///
/// - "GunIcons/<type>/<n>", "GunShadows/<type>/<n>", "UnlockGunIcons/<type>/<n>": the model
///   template "GunModels/<type>/<n>" drawn from its right side (256 x 256; the unlock picture
///   384 x 384): lit with a dark outline; one flat dark colour; lit with a white outline and glow.
///   Made only where a World is current, and the model is built again in the World current when
///   the picture is painted (painted with none, the picture is left blank and an error logged).
/// - "BoardIcon/Damage" (a bullet on a red badge), "BoardIcon/FireRate" (a lightning bolt on a blue
///   badge), 256 x 256.
/// - "UI/Coin", "UI/Star", "UI/StarEmpty", "UI/Lock", "UI/Check", "UI/Badge" (a red dot),
///   "UI/Close", "UI/Play", "UI/Video", "UI/Gear", "UI/Sound", "UI/SoundOff", "UI/Vibrate",
///   "UI/Glow" (a soft light), "UI/Rays" (a burst of rays behind rewards), "UI/Circle",
///   "UI/Arrow" (pointing right), "UI/Hand" (the tutorial's pointing finger).
/// - "UI/Button/<colour>/<w>x<h>": a glossy rounded button with a darker lip, colour one of green,
///   blue, orange, red, purple, yellow, grey; "UI/Panel/<w>x<h>": a white rounded panel with a
///   soft border; "UI/Rounded/<w>x<h>/<r>": a flat white rounded rectangle of corner radius r
///   (tint them with the image colour). Sizes in pixels, 8 to 2048; draw them at that size.
class GameSprites {
 public:
  /// Registers every factory above with the registry.
  static void Register(Engine::ResourceRegistry& registry);
  /// Makes one sprite by path (the factories' work); null for a path they do not know.
  [[nodiscard]] static std::shared_ptr<const Engine::Sprite> Make(std::string_view path);
};
