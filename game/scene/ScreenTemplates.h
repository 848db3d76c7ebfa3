#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace Engine {
class GameObject;
class ResourceRegistry;
class Transform;
class World;
}  // namespace Engine

namespace CoreUI {

class ScreenLayout;
class UIManager;

/// The screen layer's part of the scene, built in code: the templates by address of the home,
/// win and lose screens and of the settings and rating popups (the shop and unlock screens are
/// registered by their own builders), the "GunShopModels/" preview templates, and the scene's UI
/// (canvas, parents, loading screen, no-video notice, no-connection popup, the managers).
///
/// Objects a player (or a test) taps, by name: "HomeScreen/StartButton",
/// "HomeScreen/SettingsButton", "HomeScreen/ShopButton", "HomeScreen/ReloadButton",
/// "WinScreen/AdsButton", "WinScreen/ThanksButton", "LoseScreen/RetryButton",
/// "SettingsPopup/SoundSwitch", "SettingsPopup/VibrateSwitch", "SettingsPopup/BackButton",
/// "RateView/Star1" to "RateView/Star5", "RateView/Close", "NoInternetPopup/ConnectButton".
class ScreenTemplates {
 public:
  /// Registers the five templates by address, the 25 preview templates and the remote-variable
  /// asset "RemoteConfig/RemoteConfigData", with the layout of
  /// the content folder's ui/layout.json. False with the layout's faults in `error` (nothing is
  /// registered then).
  static bool Register(Engine::ResourceRegistry& registry, std::string& error);
  /// As Register with an already loaded layout.
  static void Register(Engine::ResourceRegistry& registry, const ScreenLayout& layout);

  /// Builds the canvas with `screenTrans`, `popupTrans`, the no-video notice, the no-connection
  /// popup and the loading screen; `modelTrans` with the shop's model camera beside it; the
  /// AddressablesManager, the UIManager and the SystemCheck. Returns the UIManager (its loading
  /// screen shows from now on). Loads the layout like Register; faults are logged and the values
  /// they concern fall back to defaults.
  static UIManager& BuildUi(Engine::World& world);

  /// Screen-pixel centre of the active object named `name` (for taps), or (-1, -1).
  [[nodiscard]] static glm::vec2 ScreenCenterOf(Engine::World& world, const std::string& name);
};

/// ScreenTemplates::Register, logging the layout's faults.
void RegisterScreenTemplates(Engine::ResourceRegistry& registry);
/// ScreenTemplates::BuildUi.
UIManager& BuildUi(Engine::World& world);

}  // namespace CoreUI
