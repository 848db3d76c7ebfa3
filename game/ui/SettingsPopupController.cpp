/*
 * Connects the settings switches to the saved sound and vibration states. Each Show reads the
 * stored values again, and each switch callback writes 1 or 0 back at once, so there is no
 * separate save step.
 */
#include "game/ui/SettingsPopupController.h"

#include "game/data/DataBaseManager.h"
#include "game/sound/SoundManager.h"

namespace CoreUI {
namespace {

void PlayUi() {
  CoreSound::SoundManager::PlayOnce("UI");
}

DataCore::DataBaseManager* Data() {
  return DataCore::DataBaseManager::Instance();
}

}  // namespace

void SettingsPopupController::Show() {
  BasePopupController::Show();
  if (backBtn) {
    // Show runs at each opening; without this, listeners would pile up and one click would close
    // the popup several times.
    backBtn->onClick.RemoveAllListeners();
    backBtn->onClick.AddListener([this] {
      PlayUi();
      ClosePopup(nullptr);
    });
  }
  DataCore::DataBaseManager* data = Data();
  if (soundSwitch) {
    // Without a database the switch starts as off.
    soundSwitch->SetData(
        data && data->GetSoundStatus() == 1,
        [] {
          if (DataCore::DataBaseManager* d = Data()) d->SetSoundStatus(1);
          PlayUi();
        },
        [] {
          // Switching sound off silences what is playing and, unlike the other callbacks, plays no
          // click.
          if (DataCore::DataBaseManager* d = Data()) d->SetSoundStatus(0);
          if (CoreSound::SoundManager* sound = CoreSound::SoundManager::Instance())
            sound->StopAllSound("");
        });
  }
  if (vibrateSwitch) {
    vibrateSwitch->SetData(
        data && data->GetVibrateStatus() == 1,
        [] {
          if (DataCore::DataBaseManager* d = Data()) d->SetVibrateStatus(1);
          PlayUi();
        },
        [] {
          if (DataCore::DataBaseManager* d = Data()) d->SetVibrateStatus(0);
          PlayUi();
        });
  }
}

}  // namespace CoreUI
