/*
 * Turns a gun's saved progress, unlocked flag and chosen index into one card state, and writes
 * taps and progress gains back to the database. Init first hides everything and then calls a
 * single Show method, so a state only has to turn on what it needs. myProgress, taken at Init, is
 * the base for both the next gain and the locked look of the preview. IncreaseProgress saves
 * first, animates after, and repaints through Init when the bar stops.
 */
#include "game/ui/GunUIItem.h"

#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/data/DataBaseManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/QuadrupleVFXController.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

constexpr glm::vec4 WHITE{1.0f};
/// A progress at or above this is full and shown as exactly 1.
constexpr float FULL_PROGRESS = 0.99f;
/// A progress below this counts as none.
constexpr float NO_PROGRESS = 0.01f;

// Rounds to the nearest whole percent, so 0.336 reads 34%.
std::string Percent(float value) {
  return std::to_string(static_cast<int>(std::lround(value * 100.0f))) + "%";
}

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

template <typename T>
void SetShown(const Engine::Ref<T>& component, bool shown) {
  if (component) component->GetGameObject().SetActive(shown);
}

}  // namespace

ShopScreen* GunUIItem::Shop() {
  UIManager* ui = UIManager::Instance.Get().Get();
  return ui ? ui->shopScr.Get() : nullptr;
}

void GunUIItem::Awake() {
  if (myBtn) myBtn->onClick.AddListener([this] { OnClickMyButton(); });
}

void GunUIItem::Init(DataCore::GunData data) {
  HideAllUI();
  myData = data;
  DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  float p = db->GetUnlockProgressGun(data.type, data.index);
  // Snaps both ends: 0.995 becomes 1, 0.005 becomes 0 on the next line, and 0.5 stays as it is.
  if (p >= FULL_PROGRESS) p = 1.0f;
  myProgress = p < NO_PROGRESS ? 0.0f : p;

  // The chosen gun is tested before the unlocked flag so that it gets the tick. A full gun that is
  // neither chosen nor flagged is granted when free, and otherwise waits for the player to unlock
  // it.
  if (p >= FULL_PROGRESS) {
    if (data.index == db->GetIndexOfChoosedGun(data.type)) {
      ShowCurrentUI();
    } else if (db->GetUnlockedGunValue(data.type, data.index) == 1) {
      ShowUnlockedUI();
    } else if (db->IsFreeGun(data)) {
      // Stored so that the next Init finds the flag and takes the branch above.
      db->SetUnlockProgressGun(data.type, data.index, 1.0f);
      db->SetUnlockedGunValue(data.type, data.index, 1);
      ShowUnlockedUI();
    } else {
      ShowCanUnlockUI();
    }
  } else if (p >= NO_PROGRESS) {
    ShowInprogressUI();
  } else {
    ShowLockedUI();
  }

  // Must come after the state is painted, because the Show methods set their own border and enable
  // the button again.
  if (const ShopScreen* shop = Shop(); shop && data.index == shop->choosedIndex) {
    SetBorder(PREVIEW_BORDER);
    SetButtonActive(false);
  }
  SetShown(progressVFX, false);
  if (data.index == CONFIG::AMOUNT_GUNS) {
    ShowVFX();
  } else {
    HideVFX();
  }
  GetGameObject().SetActive(true);
}

void GunUIItem::IncreaseProgress(float duartion) {
  CoreSound::SoundManager::PlayOnce("Pick_Gun");
  DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  const int slot = myData.Slot();
  // Builds on the value from the last Init. With a share of 0.25, 0.5 becomes 0.75, and the gain
  // after that reaches 1.
  float newValue = myProgress + DataCore::DataBaseManager::PROGRESS_GUNS.at(slot);
  if (newValue >= FULL_PROGRESS) newValue = 1.0f;
  // Saved before the bar moves, so an animation that is cut short loses no progress.
  db->SetUnlockProgressGun(myData.type, myData.index, newValue);
  SetBorder(NOT_OWNED_BORDER);
  ShowLightIcon();
  if (!progress) return;

  Engine::Slider* bar = progress.Get();
  Engine::Text* label = progressTxt.Get();
  Engine::Tweens::To<float>(
      *bar, [bar] { return bar->Value(); }, [bar](float v) { bar->SetValue(v); }, newValue,
      duartion)
      .OnUpdate([bar, label] {
        if (label) label->SetText(Percent(bar->Value()));
      })
      .OnComplete([this, newValue] {
        // The delayed callback below captures this copy, so it needs neither the card nor its
        // myData half a second later.
        const DataCore::GunData data = myData;
        Init(data);
        if (progressVFX) progressVFX->Play(nullptr, false, false, false, false);
        if (newValue < FULL_PROGRESS) return;
        // Raised before the delay begins, so the wait already counts as showing the unlock screen.
        if (ShopScreen* shop = Shop()) shop->isShowingUnlockScreen = true;
        if (UIManager* ui = UIManager::Instance.Get().Get()) {
          ui->StartDelayAction(0.5f, [data] {
            if (UIManager* manager = UIManager::Instance.Get().Get())
              manager->SpawnUnlockScreen(data);
          });
        }
      });
}

void GunUIItem::OnClickMyButton() {
  ShopScreen* shop = Shop();
  // ShowCanUnlockUI turns this mark on, so here it stands for a gun with full progress that is not
  // owned yet.
  if (unlockGO && unlockGO->ActiveSelf()) {
    CoreSound::SoundManager::PlayOnce("UI");
    if (shop) shop->ShowUnlockButton(this);
  } else {
    if (shop) shop->HideUnlockButton();
    if (isCanActive) {
      if (CoreSound::SoundManager* sound = CoreSound::SoundManager::Instance()) {
        sound->StopSound("Pick_Gun");
        sound->Play("Pick_Gun");
      }
      // Stored before ReloadData runs below, so the new choice is already in place for the reload.
      if (DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance())
        db->SetIndexOfChoosedGun(myData.type, myData.index);
    } else {
      CoreSound::SoundManager::PlayOnce("UI");
    }
  }
  if (shop) {
    shop->choosedIndex = myData.index;
    shop->ReloadData();
  }
  // Uses the same 0.01 limit that makes Init pick ShowLockedUI, so card and preview agree on what
  // is locked.
  if (AddressablesManager* loader = AddressablesManager::Instance())
    loader->SpawnGunInShop(myData.type, myData.index, myProgress < NO_PROGRESS);
}

Engine::Transform* GunUIItem::GetIconTrans() const {
  return icon ? &icon->GetTransform() : nullptr;
}

void GunUIItem::ShowVFX() {
  SetShown(vfxGO, true);
}

void GunUIItem::HideVFX() {
  SetShown(vfxGO, false);
}

// The Show methods rely on this clean start: ShowUnlockedUI, for example, does not hide the
// progress bar itself.
void GunUIItem::HideAllUI() {
  isCanActive = false;
  SetBorder(WHITE);
  SetButtonActive(false);
  SetShown(icon, false);
  SetShown(levelTxt, false);
  SetShown(tickGO, false);
  SetShown(unlockGO, false);
  SetShown(progress, false);
  HideVFX();
}

// Building on the unlocked state also sets isCanActive, which the tick alone would not.
void GunUIItem::ShowCurrentUI() {
  ShowUnlockedUI();
  SetShown(tickGO, true);
}

void GunUIItem::ShowUnlockedUI() {
  isCanActive = true;
  SetBorder(WHITE);
  SetButtonActive(true);
  ShowLightIcon();
  if (levelTxt) {
    levelTxt->SetText("LVL " + std::to_string(myData.index));
    SetShown(levelTxt, true);
  }
}

// isCanActive stays false from HideAllUI, so a tap cannot equip the gun before it is unlocked.
void GunUIItem::ShowCanUnlockUI() {
  SetBorder(NOT_OWNED_BORDER);
  SetButtonActive(true);
  ShowLightIcon();
  SetShown(unlockGO, true);
}

void GunUIItem::ShowInprogressUI() {
  SetBorder(NOT_OWNED_BORDER);
  SetButtonActive(true);
  ShowLightIcon();
  ShowProgress(myProgress);
}

void GunUIItem::ShowLockedUI() {
  SetBorder(NOT_OWNED_BORDER);
  SetButtonActive(true);
  ShowDarkIcon();
  ShowProgress(0.0f);
}

void GunUIItem::ShowLightIcon() {
  if (!icon) return;
  icon->SetSprite("GunIcons/" + std::to_string(myData.type) + "/" + std::to_string(myData.index));
  icon->SetColor(WHITE);
  SetShown(icon, true);
}

void GunUIItem::ShowDarkIcon() {
  if (!icon) return;
  icon->SetSprite("GunShadows/" + std::to_string(myData.type) + "/" + std::to_string(myData.index));
  icon->SetColor(NOT_OWNED_BORDER);
  SetShown(icon, true);
}

void GunUIItem::SetBorder(glm::vec4 colour) {
  if (border) border->SetColor(colour);
}

void GunUIItem::SetButtonActive(bool active) {
  if (myBtn) myBtn->SetInteractable(active);
}

void GunUIItem::ShowProgress(float value) {
  if (progressTxt) progressTxt->SetText(Percent(value));
  if (progress) {
    // Painting a stored value is not a change by the user, so the slider's listeners are left out
    // of it.
    progress->SetValueWithoutNotify(value);
    SetShown(progress, true);
  }
}

}  // namespace CoreUI
