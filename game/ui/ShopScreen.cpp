/*
 * Runs the gun shop with two card grids that swap roles: the hidden one is filled with another
 * type's guns, slid in from a side, and from then on counts as the visible one. Show lays the
 * screen out, resets it to grid A and, in progress mode, starts a routine that grows one gun per
 * listed type and then returns home. Tab taps and that routine both go through Slide, which ends
 * by flipping isAItems, the flag behind VisibleItems. tabId, currentData and unlockItem hold the
 * shown type, its guns and the card on offer, while chosen and unlocked guns live in the database.
 */
#include "game/ui/ShopScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/services/MediationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/GunIconUI.h"
#include "game/ui/GunUIItem.h"
#include "game/ui/MoneyUIController.h"
#include "game/ui/UIManager.h"

namespace CoreUI {
namespace {

/// Caption of the unselected tabs: RGBA (159, 173, 192, 255).
constexpr glm::vec4 TAB_CAPTION_IDLE{159.0f / 255.0f, 173.0f / 255.0f, 192.0f / 255.0f, 1.0f};
// The single value fills all four components, which gives opaque white.
constexpr glm::vec4 TAB_CAPTION_SELECTED{1.0f};
constexpr glm::vec2 TAB_CAPTION_SELECTED_POS{0.0f, 6.0f};
constexpr glm::vec2 TAB_CAPTION_IDLE_POS{0.0f, -3.0f};
/// Progress mode only picks a type whose next gun is below this.
constexpr float ADVANCE_LIMIT = 0.999f;
/// Seconds a card's bar takes to grow, and the flight before it.
constexpr float GROW_DURATION = 0.16f;
constexpr float FLIGHT_DURATION = 0.5f;

void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}

UIManager* Ui() {
  return UIManager::Instance.Get().Get();
}

void PreviewGun(int type, int index, bool isLocked) {
  if (AddressablesManager* loader = AddressablesManager::Instance())
    loader->SpawnGunInShop(type, index, isLocked);
}

void RemovePreview() {
  if (AddressablesManager* loader = AddressablesManager::Instance()) loader->DestroyAllGunInShop();
}

void ScrollToTop(Engine::RectTransform* panel) {
  if (!panel) return;
  if (auto* scroll = panel->GetGameObject().GetComponent<Engine::ScrollRect>())
    scroll->SetVerticalNormalizedPosition(1.0f);
}

// The tween is registered on the panel itself, which is what lets Tweens::Kill(*panel) in Slide
// stop it.
Engine::Tween MovePanel(Engine::RectTransform* panel, glm::vec2 end, float duration) {
  return Engine::Tweens::To<glm::vec2>(
      *panel, [panel] { return panel->AnchoredPosition(); },
      [panel](glm::vec2 p) { panel->SetAnchoredPosition(p); }, end, duration);
}

}  // namespace

void ShopScreen::Awake() {
  if (backBtn) backBtn->onClick.AddListener([this] { OnClickBackBtn(); });
  if (unlockBtn) unlockBtn->onClick.AddListener([this] { OnClickUnlockBtn(); });
  for (int i = 0; i < CONFIG::AMOUNT_GUN_TYPES; ++i) {
    // The array is ordered by slot while tabs open by type, so the listener converts its slot. `i`
    // is captured by value because the loop is long over when a tap arrives.
    if (gunTab[i])
      gunTab[i]->onClick.AddListener(
          [this, i] { OnClickTabBtn(DataCore::GunData::TypeOfSlot(i)); });
  }
}

void ShopScreen::Show(bool isIncreaseGunProgress, int targetType) {
  isShowingUnlockScreen = false;
  MultiScreen();
  SetShown(effectCover, false);
  if (isIncreaseGunProgress) {
    ShowGunIcons();
    // The routine does not slide for its first entry, so the shop has to open on that entry's tab.
    // With no entry the passed type stands and no routine starts.
    if (!progressData.empty()) targetType = progressData.front().type;
  } else {
    progressData.clear();
    SetShown(gunIconsGO, false);
  }
  ShowMoney();
  HideUnlockButton();
  SetDefaultData(targetType);
  GetGameObject().SetActive(true);
  if (!progressData.empty()) StartCoroutine(GunProgressEffect(), "GunProgressEffect");
}

void ShopScreen::OnClickBackBtn() {
  CoreSound::SoundManager::PlayOnce("UI");
  RemovePreview();
  if (HandController* hand = HandController::instance.Get().Get()) hand->Init();
  if (UIManager* ui = Ui()) ui->SpawnHomeScreen();
}

void ShopScreen::OnClickTabBtn(int index) {
  if (index == tabId) return;
  CoreSound::SoundManager::PlayOnce("UI");
  unlockItem = nullptr;
  HideUnlockButton();
  // tabId is still the old type here; ShowTab changes it during the slide. A higher type enters
  // from the right and a lower one from the left: from tab 2, tab 4 comes from the right and tab 1
  // from the left.
  if (index > tabId) {
    LeftToRight(index);
  } else {
    RightToLeft(index);
  }
}

void ShopScreen::OnClickUnlockBtn() {
  if (!unlockItem) return;
  CoreSound::SoundManager::PlayOnce("UI");
  HideUnlockButton();
  QuorvaneSDK::MediationManager* mediation = QuorvaneSDK::MediationManager::Instance();
  if (!mediation) return;
  // The callback may run after the shop or the card is gone, so it holds Refs and checks both
  // before use.
  const Engine::Ref<ShopScreen> self(this);
  const Engine::Ref<GunUIItem> item = unlockItem;
  mediation->ShowRewarded([self, item](bool success) {
    ShopScreen* shop = self.Get();
    GunUIItem* card = item.Get();
    if (!shop || !card) return;
    if (!success) {
      shop->ShowUnlockButton(card);
      return;
    }
    const DataCore::GunData data = card->myData;
    if (DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance()) {
      // Full progress, the unlocked flag and the choice are stored before ReloadData, so the
      // repainted cards can show the new state.
      db->SetUnlockProgressGun(data.type, data.index, 1.0f);
      db->SetUnlockedGunValue(data.type, data.index, 1);
      db->SetIndexOfChoosedGun(data.type, data.index);
    }
    shop->ReloadData();
  });
}

void ShopScreen::ShowUnlockButton(GunUIItem* _unlockItem) {
  unlockItem = _unlockItem;
  if (unlockBtn) unlockBtn->GetGameObject().SetActive(true);
}

// Leaves unlockItem set, because OnClickUnlockBtn still reads it after hiding the button.
void ShopScreen::HideUnlockButton() {
  if (unlockBtn) unlockBtn->GetGameObject().SetActive(false);
}

void ShopScreen::ReloadData() {
  SetData(VisibleItems(), currentData);
}

void ShopScreen::ReLoadGunInShop() {
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  if (!db) return;
  // The index is read from the database again rather than from choosedIndex, so a choice saved
  // since ShowTab is picked up.
  PreviewGun(tabId, db->GetIndexOfChoosedGun(tabId), false);
}

void ShopScreen::ShowLastGunVFX() {
  // Element 4 is the fifth card, which holds gun index 5.
  if (GunUIItem* last = VisibleItems()[4].Get()) last->ShowVFX();
}

void ShopScreen::HideLastGunVFX() {
  if (GunUIItem* last = VisibleItems()[4].Get()) last->HideVFX();
}

void ShopScreen::ShowMoney() {
  if (moneyUI) moneyUI->Show();
}

void ShopScreen::ChangingMoney(float time, int currentValue, int endValue) {
  if (moneyUI) moneyUI->StartChangingMoney(time, currentValue, endValue);
}

void ShopScreen::SetDefaultData(int targetType) {
  unlockItem = nullptr;
  const std::vector<DataCore::GunData> guns = GunsOfType(targetType);
  // Grid A becomes the visible one whichever was shown before. An earlier slide may have left it
  // off screen; MultiScreen, which Show calls first, has put it back at (0, 0).
  isAItems = true;
  tabId = targetType;
  if (aItemsRect) aItemsRect->GetGameObject().SetActive(true);
  if (bItemsRect) bItemsRect->GetGameObject().SetActive(false);
  HideItemsCover();
  ScrollToTop(aItemsRect.Get());
  ShowTab(targetType);
  SetData(aItems, guns);
}

void ShopScreen::SetData(const std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS>& items,
                         const std::vector<DataCore::GunData>& data) {
  // `data` may be `currentData` itself (ReloadData): copy before the cards repaint.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::vector<DataCore::GunData> guns = data;
  // Stops at the shorter of the two lists, so surplus cards keep what they showed.
  for (std::size_t i = 0; i < items.size() && i < guns.size(); ++i) {
    if (GunUIItem* item = items[i].Get()) item->Init(guns[i]);
  }
  currentData = guns;
}

void ShopScreen::ShowTab(int index) {
  tabId = index;
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  choosedIndex = db ? db->GetIndexOfChoosedGun(index) : 1;
  for (int j = 0; j < CONFIG::AMOUNT_GUN_TYPES; ++j) {
    Engine::Button* tab = gunTab[j].Get();
    // Children 0 to 2 are read below, so a tab with fewer is skipped.
    if (!tab || tab->GetTransform().ChildCount() < 3) continue;
    Engine::Transform& root = tab->GetTransform();
    const bool selected = j == DataCore::GunData::SlotOfType(index);
    root.GetChild(0).GetGameObject().SetActive(!selected);
    root.GetChild(1).GetGameObject().SetActive(selected);
    Engine::Transform& caption = root.GetChild(2);
    if (auto* text = caption.GetGameObject().GetComponent<Engine::Text>())
      text->SetColor(selected ? TAB_CAPTION_SELECTED : TAB_CAPTION_IDLE);
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&caption))
      rect->SetAnchoredPosition(selected ? TAB_CAPTION_SELECTED_POS : TAB_CAPTION_IDLE_POS);
  }
  PreviewGun(index, choosedIndex, false);
}

void ShopScreen::LeftToRight(int targetIndex) {
  Slide(targetIndex, true);
}

void ShopScreen::RightToLeft(int targetIndex) {
  Slide(targetIndex, false);
}

void ShopScreen::Slide(int targetIndex, bool fromRight) {
  ShowItemsCover();
  ShowTab(targetIndex);
  const std::vector<DataCore::GunData> guns = GunsOfType(targetIndex);
  // isAItems still names the grid on screen, so these picks must come before the flip at the end.
  Engine::RectTransform* incoming = isAItems ? bItemsRect.Get() : aItemsRect.Get();
  Engine::RectTransform* outgoing = isAItems ? aItemsRect.Get() : bItemsRect.Get();
  const std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS>& incomingItems =
      isAItems ? bItems : aItems;
  const float w = UiSize().x;
  const float side = fromRight ? 1.0f : -1.0f;
  // A tab tapped during a slide: the panel that comes back in must not finish its old slide,
  // whose end would hide it.
  if (incoming) Engine::Tweens::Kill(*incoming);
  // The outgoing panel may itself still be sliding in, and two tweens would then compete for its
  // position.
  if (outgoing) Engine::Tweens::Kill(*outgoing);
  if (incoming) {
    // The incoming panel starts one full width away and the outgoing one leaves by the opposite
    // side. With w = 1080 and fromRight, one moves from 1080 to 0 while the other moves to -1080.
    incoming->SetAnchoredPosition({side * w, 0.0f});
    incoming->GetGameObject().SetActive(true);
  }
  SetData(incomingItems, guns);
  ScrollToTop(incoming);
  if (incoming) MovePanel(incoming, {0.0f, 0.0f}, SWIPE_DURATION);
  if (outgoing) {
    MovePanel(outgoing, {-side * w, 0.0f}, SWIPE_DURATION).OnComplete([this, outgoing] {
      outgoing->GetGameObject().SetActive(false);
      HideItemsCover();
    });
  }
  // Flipped at once rather than when the slide ends, so ReloadData and the progress routine reach
  // the incoming cards while they are still moving.
  isAItems = !isAItems;
}

void ShopScreen::ShowItemsCover() {
  SetShown(itemsCover, true);
}

void ShopScreen::HideItemsCover() {
  SetShown(itemsCover, false);
}

void ShopScreen::ShowGunIcons() {
  progressData.clear();
  for (const Engine::Ref<GunIconUI>& gunIcon : gunIcons) {
    if (gunIcon) gunIcon->GetGameObject().SetActive(false);
  }
  const DataCore::DataBaseManager* db = DataCore::DataBaseManager::Instance();
  const HandController* hand = HandController::instance.Get().Get();
  if (!db || !hand) return;
  const int lastType =
      std::min(DataCore::GunData::TypeOfSlot(hand->gunIndex), CONFIG::AMOUNT_GUN_TYPES);
  for (int t = 1; t <= lastType; ++t) {
    // `k` is the chosen gun and k + 1 the one that would grow: k = 2 tests gun 3, and k =
    // AMOUNT_GUNS has no successor. A next gun that is nearly full or already unlocked drops the
    // type, but the stored entry keeps k itself.
    const int k = db->GetIndexOfChoosedGun(t);
    if (k >= CONFIG::AMOUNT_GUNS) continue;
    if (db->GetUnlockProgressGun(t, k + 1) >= ADVANCE_LIMIT) continue;
    if (db->GetUnlockedGunValue(t, k + 1) == 1) continue;
    progressData.push_back({t, k});
  }
  for (const DataCore::GunData& entry : progressData) {
    if (GunIconUI* gunIcon = gunIcons[entry.Slot()].Get()) gunIcon->Init(entry);
  }
  SetShown(gunIconsGO, true);
}

// Without an unlock screen an entry takes 0.35 + 0.05 + 1.0 = 1.4 seconds, so two entries and the
// closing pause take 3.3. The cover stays up throughout to keep taps from changing the tab in the
// middle.
Engine::Routine ShopScreen::GunProgressEffect() {
  SetShown(effectCover, true);
  for (std::size_t i = 0;; ++i) {
    // The loop has no condition of its own; running past the last entry leads here, to the same
    // way home as the back button.
    if (i >= progressData.size()) {
      co_await Engine::Seconds{0.5f};
      SetShown(effectCover, false);
      RemovePreview();
      if (HandController* hand = HandController::instance.Get().Get()) hand->Init();
      if (UIManager* ui = Ui()) ui->SpawnHomeScreen();
      co_return;
    }
    // Copied because it is used after a suspension, during which another Show could clear
    // progressData.
    const DataCore::GunData entry = progressData[i];
    if (i > 0) LeftToRight(entry.type);
    co_await Engine::Seconds{SWIPE_DURATION + 0.05f};

    // The entry names the chosen gun k; the gun that grows is k + 1, at element k.
    GunUIItem* card = VisibleItems()[static_cast<std::size_t>(entry.index)].Get();
    GunIconUI* gunIcon = gunIcons[static_cast<std::size_t>(entry.Slot())].Get();
    if (card && gunIcon) {
      const Engine::Ref<GunUIItem> grows(card);
      gunIcon->Effect(card->GetIconTrans(), FLIGHT_DURATION, [grows] {
        if (GunUIItem* item = grows.Get()) item->IncreaseProgress(GROW_DURATION);
      });
    }
    // Long enough for the flight and the growth, 0.5 + 0.16 = 0.66 seconds, before the unlock flag
    // is tested.
    co_await Engine::Seconds{1.0f};
    if (isShowingUnlockScreen) {
      co_await Engine::Until{[this] { return !isShowingUnlockScreen; }};
      co_await Engine::Seconds{0.5f};
    }
  }
}

void ShopScreen::MultiScreen() {
  const glm::vec2 ui = UiSize();
  const float w = ui.x;
  const float h = ui.y;
  // The panel takes a share of the height less fixed amounts, cut to whole units: h = 1920 gives
  // 1233.56 - 412.8 = 820.76, so 820.
  const float panelHeight = std::trunc(h * 0.64248f - 72.8f - 340.0f);
  for (Engine::RectTransform* panel : {aItemsRect.Get(), bItemsRect.Get()}) {
    if (!panel) continue;
    panel->SetSize({w, panelHeight});
    panel->SetAnchoredPosition({0.0f, 0.0f});
  }
  // The gap grows with the width, and three square cells share what is left after 60 units and two
  // gaps. With w = 1080 and s = 15, c is (1080 - 60 - 30) / 3 = 330.
  float s = w / UIManager::true_wid * 15.0f;
  float c = (w - 60.0f - 2.0f * s) / 3.0f;
  if (c > 380.0f) {
    // On wide layouts the cells stop at 380, so three take 1140 and the rest is divided into four
    // gaps of at most 24. A width of 1300 would leave 160 / 4 = 40, which is cut to 24.
    c = 380.0f;
    s = std::min((w - 1140.0f) * 0.25f, 24.0f);
  }
  for (Engine::GridLayoutGroup* grid : {aLayout.Get(), bLayout.Get()}) {
    if (!grid) continue;
    grid->SetCellSize({c, c});
    grid->SetSpacing({s, s});
    grid->SetColumnCount(3);
  }
  const float tabWidth = w / UIManager::true_wid * 205.0f;
  for (const Engine::Ref<Engine::Button>& tab : gunTab) {
    if (!tab) continue;
    if (auto* element = tab->GetGameObject().GetComponent<Engine::LayoutElement>())
      element->SetMinWidth(tabWidth);
  }
  if (unlockBtn) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(&unlockBtn->GetTransform()))
      rect->SetAnchoredPosition({0.0f, -(s + 2.0f * c + 72.8f + 60.0f)});
  }
}

std::vector<DataCore::GunData> ShopScreen::GunsOfType(int type) {
  std::vector<DataCore::GunData> guns;
  guns.reserve(CONFIG::AMOUNT_GUNS);
  // Gun indices start at 1, so element i holds gun i + 1. Code that picks cards by index relies on
  // this.
  for (int index = 1; index <= CONFIG::AMOUNT_GUNS; ++index)
    guns.push_back({type, index});
  return guns;
}

glm::vec2 ShopScreen::UiSize() {
  // Both sides must be positive; otherwise the whole reference size is used, never a mix of the
  // two.
  if (const UIManager* ui = Ui(); ui && ui->UI_Width > 0.0f && ui->UI_Height > 0.0f)
    return {ui->UI_Width, ui->UI_Height};
  return {UIManager::true_wid, UIManager::true_hei};
}

}  // namespace CoreUI
