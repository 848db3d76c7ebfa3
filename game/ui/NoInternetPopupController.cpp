#include "game/ui/NoInternetPopupController.h"

#include "game/services/SystemCheck.h"
#include "game/sound/SoundManager.h"

namespace CoreUI {

void NoInternetPopupController::Awake() {
  if (!connectBtn) return;
  connectBtn->onClick.AddListener([] {
    if (CoreSound::SoundManager* sound = CoreSound::SoundManager::Instance())
      sound->Play("UI", false, 1.0f, -1.0f);
    if (SystemCheck* check = SystemCheck::instance->Get()) check->GoToWifiSetting();
  });
}

void NoInternetPopupController::OnEnable() {
  if (connectBtn) connectBtn->SetInteractable(true);
  Show();
}

}  // namespace CoreUI
