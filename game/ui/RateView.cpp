/*
 * Shows the rating popup and routes a star click either to the store or to closing. Show picks the
 * layout and clears the stars before the base class opens the popup, then stores the status 1.
 * Both click paths play the UI sound once.
 */
#include "game/ui/RateView.h"

#include <string>

#include "engine/platform/Platform.h"
#include "game/data/DataBaseManager.h"
#include "game/sound/SoundManager.h"
#include "sdk/Settings.h"

namespace {

void PlayUi() {
  CoreSound::SoundManager::PlayOnce("UI");
}

}  // namespace

void RateView::Show() {
  SetInfoRateView();
  for (Engine::Ref<Engine::GameObject>& star : _stars) {
    if (star) star->SetActive(false);
  }
  BasePopupController::Show();
  if (DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance())
    data->SetRateViewStatus(1);
}

void RateView::SetInfoRateView() {
  const Engine::RuntimePlatform platform = Engine::CurrentPlatform().GetRuntimePlatform();
  // The desktop builds stand in for the editor: they show the Android layout.
  _isAndroid = platform == Engine::RuntimePlatform::Android ||
               platform == Engine::RuntimePlatform::WindowsPlayer ||
               platform == Engine::RuntimePlatform::LinuxPlayer ||
               platform == Engine::RuntimePlatform::Headless;
  // Exactly one layout is active: a platform outside the list above gets the iOS one.
  if (_androidLayout) _androidLayout->SetActive(_isAndroid);
  if (_iosLayout) _iosLayout->SetActive(!_isAndroid);
}

void RateView::OnClickStars(int star) {
  UpdateStars(star);
  // Indices start at 0, so 4 is the fifth star. A click on 2 lights stars 0 to 2 and closes the
  // popup.
  if (star != 4) {
    OnClickClose();
    return;
  }
  PlayUi();
  DirectStore();
}

void RateView::OnClickClose() {
  PlayUi();
  ClosePopup(nullptr);
}

void RateView::UpdateStars(int curStarIndex) {
  for (int i = 0; i < static_cast<int>(_stars.size()); ++i) {
    if (_stars[static_cast<std::size_t>(i)])
      _stars[static_cast<std::size_t>(i)]->SetActive(i <= curStarIndex);
  }
}

std::string RateView::StoreUrl() {
  const Sdk::Settings& settings = Sdk::Settings::Current();
  // Only the iPhone takes the iOS page; other platforms, desktop builds included, use the Android
  // one.
  if (Engine::CurrentPlatform().GetRuntimePlatform() == Engine::RuntimePlatform::IPhonePlayer)
    return settings.storePageIos + settings.storeAppId;
  return settings.storePageAndroid + settings.storeAppId;
}

void RateView::DirectStore() {
  // A failure is logged by the platform; the popup stays open either way.
  (void)Engine::CurrentPlatform().OpenURL(StoreUrl());
}
