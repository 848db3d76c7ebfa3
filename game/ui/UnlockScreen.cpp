/*
 * Offers one gun over the shop and records the outcome. Show clears the shop's gun preview, resets
 * the buttons and reveals either the free claim or the video and decline pair. Each way of gaining
 * the gun runs OwnGun before Close, because Close makes the shop reload its data. The shop is
 * looked up through the UI manager at each use and may be absent.
 */
#include "game/ui/UnlockScreen.h"

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/DataBaseManager.h"
#include "game/services/MediationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

/// Seconds each button takes to grow in, and when it starts after opening.
constexpr float GROW_DURATION = 0.5f;
constexpr float FIRST_BUTTON_DELAY = 0.5f;
constexpr float THANKS_BUTTON_DELAY = 1.25f;

ShopScreen* Shop() {
  UIManager* ui = UIManager::Instance.Get().Get();
  return ui ? ui->shopScr.Get() : nullptr;
}

// The scale is zeroed before the delayed tween starts; otherwise the button would stand at its old
// size during the wait.
void GrowIn(Engine::Button* button, float delay) {
  if (!button) return;
  Engine::Transform& t = button->GetTransform();
  button->GetGameObject().SetActive(true);
  t.SetLocalScale(glm::vec3(0.0f));
  Engine::Tweens::Scale(t, 1.0f, GROW_DURATION).SetDelay(delay);
}

}  // namespace

// Listeners are bound here and not in Show, so reopening the screen does not stack them.
void UnlockScreen::Awake() {
  if (adsBtn) adsBtn->onClick.AddListener([this] { OnClickAdsButton(); });
  if (tksBtn) tksBtn->onClick.AddListener([this] { OnClickThanksButton(); });
  if (freeClaimBtn) freeClaimBtn->onClick.AddListener([this] { OnCLickFreeClaimButton(); });
}

void UnlockScreen::Show(DataCore::GunData data) {
  CoreSound::SoundManager::PlayOnce("Confetti");
  if (AddressablesManager* loader = AddressablesManager::Instance()) loader->DestroyAllGunInShop();
  if (ShopScreen* shop = Shop()) shop->HideLastGunVFX();
  // Clears what an earlier opening left: running tweens, buttons of the other set, and the
  // disabled state that declining or a watched video leaves behind.
  for (Engine::Button* button : {adsBtn.Get(), tksBtn.Get(), freeClaimBtn.Get()}) {
    if (!button) continue;
    Engine::Tweens::Kill(button->GetTransform());
    button->GetGameObject().SetActive(false);
    button->SetInteractable(true);
  }
  myData = data;
  if (icon) {
    icon->SetSprite("UnlockGunIcons/" + std::to_string(data.type) + "/" +
                    std::to_string(data.index));
    icon->SetColor(glm::vec4(1.0f));
  }
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  if (db && db->IsFreeGun(data)) {
    // A free gun is saved on opening, so it is owned even if the claim button is never tapped; the
    // tap writes the same values again.
    OwnGun();
    GrowIn(freeClaimBtn.Get(), FIRST_BUTTON_DELAY);
  } else {
    GrowIn(adsBtn.Get(), FIRST_BUTTON_DELAY);
    GrowIn(tksBtn.Get(), THANKS_BUTTON_DELAY);
  }
  GetGameObject().SetActive(true);
}

void UnlockScreen::OnClickAdsButton() {
  CoreSound::SoundManager::PlayOnce("UI");
  // Blocks a second tap while the video is pending; each path that ends without a reward enables
  // the buttons again.
  SetVideoButtonsInteractable(false);
  QuorvaneSDK::MediationManager* mediation = QuorvaneSDK::MediationManager::Instance();
  if (!mediation) {
    SetVideoButtonsInteractable(true);
    return;
  }
  // The video may outlast this screen, so the callback holds a Ref and checks it instead of
  // capturing `this`.
  const Engine::Ref<UnlockScreen> self(this);
  mediation->ShowRewarded([self](bool success) {
    UnlockScreen* screen = self.Get();
    if (!screen) return;
    if (!success) {
      screen->SetVideoButtonsInteractable(true);
      return;
    }
    screen->OwnGun();
    screen->Close();
  });
}

void UnlockScreen::OnClickThanksButton() {
  CoreSound::SoundManager::PlayOnce("UI");
  SetVideoButtonsInteractable(false);
  Close();
}

void UnlockScreen::OnCLickFreeClaimButton() {
  CoreSound::SoundManager::PlayOnce("UI");
  OwnGun();
  Close();
}

// Without a database nothing is stored, and the screen still closes.
void UnlockScreen::OwnGun() const {
  DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  db->SetUnlockProgressGun(myData.type, myData.index, 1.0f);
  db->SetUnlockedGunValue(myData.type, myData.index, 1);
  db->SetIndexOfChoosedGun(myData.type, myData.index);
}

void UnlockScreen::Close() {
  GetGameObject().SetActive(false);
  if (ShopScreen* shop = Shop()) {
    shop->ReloadData();
    shop->ReLoadGunInShop();
    shop->ShowLastGunVFX();
    // Cleared last, so the shop is already repainted and previewing its gun when the flag drops.
    shop->isShowingUnlockScreen = false;
  }
}

void UnlockScreen::SetVideoButtonsInteractable(bool interactable) {
  if (tksBtn) tksBtn->SetInteractable(interactable);
  if (adsBtn) adsBtn->SetInteractable(interactable);
}

}  // namespace CoreUI
