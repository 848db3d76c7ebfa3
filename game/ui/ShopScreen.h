#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "game/data/GunData.h"

namespace Engine {
class Button;
class GridLayoutGroup;
class RectTransform;
}  // namespace Engine

namespace CoreUI {

class GunIconUI;
class GunUIItem;
class MoneyUIController;

/// The gun shop: five tabs of gun types, two grids of five cards that take turns sliding in, the
/// 3D preview of a gun, the unlock button, and the progress mode that follows a won run.
class ShopScreen : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> backBtn;
  Engine::Ref<MoneyUIController> moneyUI;
  /// The flying icons, by gun slot (GunData::Slot).
  std::array<Engine::Ref<GunIconUI>, CONFIG::AMOUNT_GUN_TYPES> gunIcons;
  /// The tabs of types 1 to 5, by gun slot (GunData::Slot); children: 0 plain background,
  /// 1 selected background, 2 caption.
  std::array<Engine::Ref<Engine::Button>, CONFIG::AMOUNT_GUN_TYPES> gunTab;
  /// The cards of grid A and grid B, by entry (GunData::Entry).
  std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS> aItems;
  std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS> bItems;
  Engine::Ref<Engine::Button> unlockBtn;
  /// The two grid panels; each carries a vertical ScrollRect.
  Engine::Ref<Engine::RectTransform> aItemsRect;
  Engine::Ref<Engine::RectTransform> bItemsRect;
  Engine::Ref<Engine::GridLayoutGroup> aLayout;
  Engine::Ref<Engine::GridLayoutGroup> bLayout;
  /// Blocks the cards while the grids slide.
  Engine::Ref<Engine::GameObject> itemsCover;
  /// Container of the flying icons.
  Engine::Ref<Engine::GameObject> gunIconsGO;
  /// Grid A is the visible grid.
  bool isAItems = true;
  /// The type of the visible tab.
  int tabId = 1;
  /// Blocks all input during the progress sequence.
  Engine::Ref<Engine::GameObject> effectCover;
  /// Scratch rectangle for converting a card's position into `effectRect` space.
  Engine::Ref<Engine::RectTransform> tempRect;
  /// The layer in which icons fly.
  Engine::Ref<Engine::RectTransform> effectRect;
  /// Progress mode: one entry per type to advance, naming the type's chosen gun.
  std::vector<DataCore::GunData> progressData;
  /// The card whose unlock button is offered, or none.
  Engine::Ref<GunUIItem> unlockItem;
  /// The five guns shown by the visible grid.
  std::vector<DataCore::GunData> currentData;
  /// Seconds of one grid slide.
  static constexpr float SWIPE_DURATION = 0.35f;
  /// The index of the card being previewed on the visible tab.
  int choosedIndex = 1;
  /// The gun unlock screen is up.
  bool isShowingUnlockScreen = false;

  /// Binds the back, tab and unlock buttons.
  void Awake() override;

  /// Opens the shop on the tab of `targetType`; with `isIncreaseGunProgress` (after a won run)
  /// the next gun of every type that took part grows, then the shop returns home by itself.
  void Show(bool isIncreaseGunProgress, int targetType);
  void OnClickBackBtn();
  /// Slides to the tab of type `index` (1 to 5); the visible tab does nothing.
  void OnClickTabBtn(int index);
  /// Offers a rewarded video for `unlockItem`.
  void OnClickUnlockBtn();
  void ShowUnlockButton(GunUIItem* _unlockItem);
  void HideUnlockButton();
  /// Repaints the visible grid's five cards from `currentData`.
  void ReloadData();
  /// Previews the chosen gun of the visible tab again.
  void ReLoadGunInShop();
  void ShowLastGunVFX();
  void HideLastGunVFX();
  void ShowMoney();
  /// Forwards to the money counter's StartChangingMoney (seconds, amounts).
  void ChangingMoney(float time, int currentValue, int endValue);

  void SetDefaultData(int targetType);
  void SetData(const std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS>& items,
               const std::vector<DataCore::GunData>& data);
  void ShowTab(int index);
  /// Slides the grid of `targetIndex` in from the right.
  void LeftToRight(int targetIndex);
  /// Slides the grid of `targetIndex` in from the left.
  void RightToLeft(int targetIndex);
  void ShowItemsCover();
  void HideItemsCover();
  /// Progress mode: picks the types that advance and readies their flying icons.
  void ShowGunIcons();
  /// Progress mode: flies and grows one type after another, waiting out the unlock screen.
  Engine::Routine GunProgressEffect();
  /// Lays the grids, tabs and unlock button out for the UI size of the UI manager.
  void MultiScreen();

  /// The cards of the visible grid.
  [[nodiscard]] const std::array<Engine::Ref<GunUIItem>, CONFIG::AMOUNT_GUNS>& VisibleItems()
      const {
    return isAItems ? aItems : bItems;
  }

 private:
  /// The five guns of type `type`.
  static std::vector<DataCore::GunData> GunsOfType(int type);
  /// Slides the hidden grid in with the guns of `targetIndex`; `fromRight` picks the side.
  void Slide(int targetIndex, bool fromRight);
  /// The canvas size in reference units (the UI manager's, else the reference size).
  static glm::vec2 UiSize();
};

}  // namespace CoreUI
