#pragma once

namespace CoreUI {

/// Addresses of the screen and popup templates that AddressablesManager loads.
struct ScreenAddresses {
  static constexpr const char* HOME = "UI/Screens/HomeScreen";
  static constexpr const char* WIN = "UI/Screens/WinScreen";
  static constexpr const char* LOSE = "UI/Screens/LoseScreen";
  static constexpr const char* SHOP = "UI/Screens/ShopScreen";
  static constexpr const char* UNLOCK = "UI/Screens/UnlockScreen";
  static constexpr const char* SETTINGS = "UI/Popups/SettingsPopup";
  static constexpr const char* RATE = "UI/Popups/RateView";
};

}  // namespace CoreUI
