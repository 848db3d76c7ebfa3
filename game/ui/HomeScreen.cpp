/*
 * Runs the home menu: it shows money and level, starts a run, opens settings and shop, and sells
 * bullet reloads at a price that doubles with each paid use. Show puts the price back to its start
 * and picks the reload badge from the saved money. A tap makes the same comparison again, paying
 * when the money is enough and offering a rewarded ad when it is not. Both ways end in
 * ReloadBullet.
 */
#include "game/ui/HomeScreen.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/DataBaseManager.h"
#include "game/data/Extensions.h"
#include "game/run/HandController.h"
#include "game/services/MediationManager.h"
#include "game/services/SDKManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

void PlayUi() {
  CoreSound::SoundManager::PlayOnce("UI");
}

int SavedMoney() {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  return data ? data->GetMoney() : 0;
}

int CurrentLevel() {
  DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance();
  return data ? data->GetCurrentLevel() : 1;
}

void SetActive(Engine::Ref<Engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void HomeScreen::Awake() {
  if (settingBtn) settingBtn->onClick.AddListener([this] { OnClickSettingButton(); });
  if (startBtn) startBtn->onClick.AddListener([this] { OnClickStartButton(); });
  if (shopBtn) shopBtn->onClick.AddListener([this] { OnClickShopButton(); });
  if (reloadBtn) reloadBtn->onClick.AddListener([this] { OnClickReloadButton(); });
}

void HomeScreen::Show() {
  ShowFullUI();
  ShowMoney();
  if (startBtn) startBtn->GetGameObject().SetActive(true);
  if (levelTxt) levelTxt->SetText("LEVEL " + std::to_string(CurrentLevel()));
  // Has to precede SetBadges, which compares the money with this price; doublings from an earlier
  // showing end here.
  reloadCost = RELOAD_START_COST;
  if (reloadCostTxt) reloadCostTxt->SetText(std::to_string(reloadCost));
  HandController* hand = HandController::instance->Get();
  // Without a hand the button stays visible, since only a hand known to be full hides it.
  if (reloadBtn) reloadBtn->GetGameObject().SetActive(!(hand && hand->isFullBullets));
  SetBadges(SavedMoney());
  GetGameObject().SetActive(true);

  UIManager* ui = UIManager::Instance->Get();
  // Once the flag is up, later showings skip this block. The stored key makes the first-open delay
  // apply a single time, and later launches use the other one.
  if (ui && !ui->isUICompleted) {
    float delay = LATER_OPEN_DELAY;
    if (!Engine::Prefs::HasKey(FIRST_OPEN_KEY)) {
      Engine::Prefs::SetInt(FIRST_OPEN_KEY, 1);
      delay = FIRST_OPEN_DELAY;
    }
    ui->StartDelayAction(delay, [] {
      if (UIManager* later = UIManager::Instance->Get()) later->isUICompleted = true;
    });
  }
}

// Money equal to the price is enough: at a price of 100, 100 shows the cost badge and 99 the free
// one.
void HomeScreen::SetBadges(int money) {
  const bool isShort = money < reloadCost;
  SetActive(reloadCostGO, !isShort);
  SetActive(reloadFreeGO, isShort);
}

void HomeScreen::ShowFullUI() {
  SetActive(buttonsGO, true);
  SetActive(levelGO, true);
  SetActive(tapStartGO, true);
}

void HomeScreen::ShowGameplayUI() {
  SetActive(buttonsGO, false);
  SetActive(levelGO, false);
  SetActive(tapStartGO, false);
}

void HomeScreen::OnClickSettingButton() {
  PlayUi();
  if (UIManager* ui = UIManager::Instance->Get()) ui->SpawnSettingPopup();
}

void HomeScreen::OnClickStartButton() {
  PlayUi();
  ShowGameplayUI();
  if (HandController* hand = HandController::instance->Get()) hand->StartRun();
  if (QuorvaneSDK::SDKManager* sdk = QuorvaneSDK::SDKManager::Instance())
    sdk->PushStartLevelFirebase(CurrentLevel());
}

void HomeScreen::OnClickShopButton() {
  PlayUi();
  if (UIManager* ui = UIManager::Instance->Get()) ui->SpawnShopScreen(false, 1);
}

void HomeScreen::OnClickReloadButton() {
  // Read once, so the check, the remainder and the money animation share one starting amount.
  const int m = SavedMoney();
  if (m < reloadCost) {
    QuorvaneSDK::MediationManager* mediation = QuorvaneSDK::MediationManager::Instance();
    if (!mediation) return;
    // The ad may finish after this screen is gone, hence the checked reference. Money and price
    // stay unchanged on this path.
    mediation->ShowRewarded([self = Engine::Ref<HomeScreen>(this)](bool success) {
      if (HomeScreen* screen = self.Get(); screen && success) screen->ReloadBullet();
    });
    return;
  }
  PlayUi();
  const int left = m - reloadCost;
  if (DataCore::DataBaseManager* data = DataCore::DataBaseManager::Instance()) data->SetMoney(left);
  ReloadBullet();
  if (moneyUI) moneyUI->StartChangingMoney(1.0f, m, left);
  // Held at the int limit: a price that wrapped negative would let every later reload through.
  reloadCost = Extensions::SaturatingAdd(reloadCost, reloadCost);
  if (reloadCostTxt) reloadCostTxt->SetText(std::to_string(reloadCost));
  // Follows the doubling, so the badge reflects the next reload. Starting with 350 at a price of
  // 100, the first reload leaves 250 against 200, and the second leaves 50 against 400, which
  // switches to the free badge.
  SetBadges(left);
}

void HomeScreen::ReloadBullet() {
  HandController* hand = HandController::instance->Get();
  if (!hand) return;
  const int n = Engine::Random::Current().Range(1, 6);
  hand->IncreaseBullett(n);
  // Checked after the bullets are added, so the button disappears with the very reload that fills
  // the hand.
  if (hand->isFullBullets && reloadBtn) reloadBtn->GetGameObject().SetActive(false);
}

void HomeScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void HomeScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

}  // namespace CoreUI
