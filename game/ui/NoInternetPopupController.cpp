/*
 * Wires the connect button once to a click sound and the Wi-Fi settings, and opens itself through
 * the inherited Show on each activation.
 */
#include "game/ui/NoInternetPopupController.h"

#include "game/services/SystemCheck.h"
#include "game/sound/SoundManager.h"

namespace CoreUI {

void NoInternetPopupController::Awake() {
  if (!connectBtn) return;
  connectBtn->onClick.AddListener([] {
    CoreSound::SoundManager::PlayOnce("UI");
    if (SystemCheck* check = SystemCheck::instance->Get()) check->GoToWifiSetting();
  });
}

void NoInternetPopupController::OnEnable() {
  if (connectBtn) connectBtn->SetInteractable(true);
  Show();
}

}  // namespace CoreUI
