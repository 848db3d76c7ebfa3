/*
 * Opens the real shop screen on a small scene and checks its layout, cards, tabs, unlock video and
 * the progress sequence that advances guns one type after another. Tests that need particular guns
 * write them into the save first, because the cards are painted from it as the shop opens, then
 * tap on-screen rectangles or let simulated time pass. Results are read from the widgets, from the
 * save, and from the loader, whose gun type and index tell which model the preview turns, with -1
 * for none. The shop holds two card grids that take turns being the visible one.
 */
#include "game/ui/ShopScreen.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/ShopTemplates.h"
#include "game/services/MediationManager.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/GunIconUI.h"
#include "game/ui/GunUIItem.h"
#include "game/ui/QuadrupleVFXController.h"
#include "game/ui/ScreenAddresses.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiKit.h"
#include "game/ui/UnlockScreen.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace {

using CoreUI::GunUIItem;
using CoreUI::ShopScreen;
using DataCore::DataBaseManager;

constexpr glm::vec4 WHITE{1.0f};

/// The smallest scene the shop runs in: a canvas with the screens' parent, the loader, the UI
/// manager, the hand and, when asked for, the mediation front.
struct ShopScene {
  // Screen size and templates are in place before the canvas is made, and the loader has its
  // parents and addresses before the first frame runs. With `withVideos` the constructor also lets
  // 3.5 s pass, so a test that needs a video starts with one ready.
  explicit ShopScene(glm::vec2 screen = {1080.0f, 1920.0f}, bool withVideos = false) {
    w->Input().SetScreenSize(screen);
    Engine::ResourceRegistry& registry = w->Resources();
    TestSupport::RegisterFakeSprites(registry, {"GunIcons/", "GunShadows/", "UnlockGunIcons/"}, 4,
                                     2);
    CoreUI::RegisterShopTemplates(registry);

    auto& canvas = w->CreateGameObjectWith<Engine::RectTransform>("Canvas");
    canvas.GetGameObject().AddComponent<Engine::Canvas>();
    Engine::RectTransform& screens = CoreUI::UiKit::Stretch(*w, "Screens", &canvas);
    Engine::GameObject& models = w->CreateGameObject("Models");

    Engine::GameObject& loaderGo = w->CreateGameObject("Addressables");
    loader = &loaderGo.AddComponent<CoreUI::AddressablesManager>();
    loader->screenTrans = &screens;
    loader->popupTrans = &screens;
    loader->modelTrans = &models.GetTransform();
    loader->shopScr = CoreUI::ScreenAddresses::SHOP;
    loader->unlockScr = CoreUI::ScreenAddresses::UNLOCK;
    loader->homeScr = CoreUI::ScreenAddresses::HOME;
    ui = &w->CreateGameObject("UIManager").AddComponent<CoreUI::UIManager>();
    hand = &w->CreateGameObject("Hand").AddComponent<HandController>();
    if (withVideos) {
      w->CreateGameObject("Mediation").AddComponent<QuorvaneSDK::MediationManager>();
    }
    db = DataBaseManager::Instance();
    w.RunFrames(1);
    if (withVideos) w.RunFor(3.5);  // init and the first load of a video
  }

  /// Opens the shop as the home screen's button or the win screen does, and lets it load.
  ShopScreen& Open(bool progress, int type) {
    // The returned reference is good only while this shop lives. Tests that go on until the shop
    // is released ask Shop() again instead of using it.
    ui->SpawnShopScreen(progress, type);
    w.RunUntil([this] { return ui->shopScr.Get() != nullptr; }, 1.0);
    return *ui->shopScr.Get();
  }

  ShopScreen* Shop() { return ui->shopScr.Get(); }

  void TapRect(Engine::RectTransform& rect) { w.Tap(rect.LocalToScreen(rect.Rect().Center())); }

  static Engine::RectTransform& RectOf(Engine::Component& c) {
    return static_cast<Engine::RectTransform&>(c.GetTransform());
  }

  /// What is on screen now.
  std::vector<Engine::UiDrawItem>& Drawn() {
    // Rebuilds the one list kept in the scene, so an earlier result, or a pointer found in it,
    // does not survive the next call.
    Engine::UiDrawList::Build(drawn);
    return drawn;
  }

  TestSupport::HeadlessWorld w;
  CoreUI::AddressablesManager* loader = nullptr;
  CoreUI::UIManager* ui = nullptr;
  HandController* hand = nullptr;
  DataBaseManager* db = nullptr;
  std::vector<Engine::UiDrawItem> drawn;
};

void ExpectColour(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4f) << what << " channel " << i;
}

TEST(ShopScreen, LayoutFollowsTheCanvasSize) {
  struct Case {
    glm::vec2 screen;
    float width;
    float spacing;
    float cell;
    float panelHeight;
  };
  // On the phone width three cards of 330 and two gaps of 15 take 1020 of 1080. The panel height
  // follows the canvas height, not its width: both canvases 1920 high get 820, and the one 2340
  // high gets 1090.
  const Case cases[] = {
      {{1080.0f, 1920.0f}, 1080.0f, 15.0f, 330.0f, 820.0f},
      // (1440 - 60 - 40) / 3 = 446.7 is above 380: the cell stays 380 and the spacing is
      // min((1440 - 1140) / 4, 24).
      {{1536.0f, 2048.0f}, 1440.0f, 24.0f, 380.0f, 820.0f},
      {{1080.0f, 2340.0f}, 1080.0f, 15.0f, 330.0f, 1090.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ShopScene scene(c.screen);
    // The expected sizes are in canvas units, not pixels, and the 1536x2048 screen becomes a
    // canvas 1440 wide. A wrong width ends the test here rather than in many later checks.
    ASSERT_FLOAT_EQ(scene.ui->UI_Width, c.width);
    ShopScreen& shop = scene.Open(false, 1);
    scene.w.RunFrames(2);

    for (Engine::GridLayoutGroup* grid : {shop.aLayout.Get(), shop.bLayout.Get()}) {
      EXPECT_FLOAT_EQ(grid->CellSize().x, c.cell);
      EXPECT_FLOAT_EQ(grid->CellSize().y, c.cell);
      EXPECT_FLOAT_EQ(grid->Spacing().x, c.spacing);
      EXPECT_FLOAT_EQ(grid->Spacing().y, c.spacing);
      EXPECT_EQ(grid->ColumnCount(), 3);
    }
    for (Engine::RectTransform* panel : {shop.aItemsRect.Get(), shop.bItemsRect.Get()}) {
      EXPECT_FLOAT_EQ(panel->Size().x, c.width);
      EXPECT_FLOAT_EQ(panel->Size().y, c.panelHeight);
    }
    for (const auto& tab : shop.gunTab) {
      // Tabs scale with the canvas: 205 on 1080, about 273.3 on 1440. The row may give a tab more
      // than its minimum width, hence the lower bound in the next check.
      EXPECT_FLOAT_EQ(tab->GetGameObject().GetComponent<Engine::LayoutElement>()->MinWidth(),
                      c.width / 1080.0f * 205.0f);
      EXPECT_GE(ShopScene::RectOf(*tab).Size().x, c.width / 1080.0f * 205.0f - 0.01f);
    }
    // The button sits below one gap and two rows of cards: with 15 and 330 that is 15 + 660 + 72.8
    // + 60 = 807.8 down, and with 24 and 380 it is 916.8. The value is negative because y grows
    // upwards.
    EXPECT_NEAR(ShopScene::RectOf(*shop.unlockBtn).AnchoredPosition().y,
                -(c.spacing + 2.0f * c.cell + 72.8f + 60.0f), 1e-3f);

    // The cards really are laid out so: three to a row, inside the screen.
    const Engine::RectTransform& first = ShopScene::RectOf(*shop.aItems[0]);
    const Engine::RectTransform& second = ShopScene::RectOf(*shop.aItems[1]);
    const Engine::RectTransform& fourth = ShopScene::RectOf(*shop.aItems[3]);
    EXPECT_FLOAT_EQ(first.Size().x, c.cell);
    // Converts canvas units to screen pixels. On the 1440 canvas it is 1536 / 1440 = 1.067, so
    // neighbouring cards lie (380 + 24) * 1.067, about 431 pixels, apart.
    const float scale = c.screen.x / c.width;
    const glm::vec2 a = first.LocalToScreen({0.0f, 0.0f});
    EXPECT_NEAR(second.LocalToScreen({0.0f, 0.0f}).x - a.x, (c.cell + c.spacing) * scale, 0.5f);
    EXPECT_NEAR(a.y - fourth.LocalToScreen({0.0f, 0.0f}).y, (c.cell + c.spacing) * scale, 0.5f);
    for (const auto& item : shop.aItems) {
      const auto corners = ShopScene::RectOf(*item).WorldCorners();
      EXPECT_GE(corners[0].x, 0.0f);
      EXPECT_LE(corners[2].x, c.screen.x);
    }
  }
}

TEST(ShopScreen, LayoutDocumentFaultsNameTheField) {
  TestSupport::HeadlessWorld w;
  const Engine::TextAsset* text = w->Resources().LoadText(CoreUI::SHOP_LAYOUT_PATH);
  ASSERT_NE(text, nullptr);
  CoreUI::ShopLayout layout;
  std::string error;
  // The untouched document has to parse first, otherwise the failures below could have another
  // cause than the edit made to it.
  ASSERT_TRUE(CoreUI::ParseShopLayout("ui/shop.json", text->text, layout, error)) << error;
  EXPECT_EQ(layout.tabCaptions[2], "SHOTGUN");

  struct Case {
    std::string from;
    std::string to;
    std::string fault;
  };
  // Each case swaps the first occurrence of `from` for `to` and expects a message with the
  // document name and the field, or the line and column when the text is no longer valid JSON.
  // Dropping "RIFLE" leaves four captions where five are needed.
  const Case cases[] = {
      {"\"headerHeight\": 170", "\"headerHeight\": 9000",
       "ui/shop.json: field shop.headerHeight: expected a number from 60 to 400, found 9000"},
      {"\"RIFLE\", ", "", "ui/shop.json: field shop.tabCaptions: expected 5 captions"},
      {"\"iconSize\": [820, 560]", "\"iconSize\": [820]",
       "ui/shop.json: field unlock.iconSize: expected [width, height]"},
      {"\"freeBadge\": \"FREE\"", "\"freeBadge\": \"\"",
       "ui/shop.json: field unlock.freeBadge: expected a text of 1 to 40 characters"},
      {"\"backCaption\": \"BACK\",", "", "ui/shop.json: field shop.backCaption: missing"},
      {"{", "[", "ui/shop.json: line 2, column 9: syntax error"},
  };
  for (const Case& c : cases) {
    std::string broken = text->text;
    const std::size_t at = broken.find(c.from);
    // Guards the edit: if the layout document is reworded, the case stops here, because replace()
    // at npos would throw.
    ASSERT_NE(at, std::string::npos) << c.from;
    broken.replace(at, c.from.size(), c.to);
    std::string fault;
    CoreUI::ShopLayout ignored;
    EXPECT_FALSE(CoreUI::ParseShopLayout("ui/shop.json", broken, ignored, fault));
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }
}

TEST(ShopScreen, CardsPaintTheSavedState) {
  ShopScene scene;
  DataBaseManager& db = *scene.db;
  // Type 3: gun 1 equipped, gun 2 owned, gun 3 full but not owned, gun 4 at 40 %, gun 5 none.
  db.SetUnlockProgressGun(3, 2, 1.0f);
  db.SetUnlockedGunValue(3, 2, 1);
  // Values near the ends are snapped: 0.995 counts as full, so `myProgress` reads 1 and no bar
  // shows, and 0.005 further down counts as nothing, so it reads 0 with the label "0%" and the
  // shadow picture.
  db.SetUnlockProgressGun(3, 3, 0.995f);
  db.SetUnlockProgressGun(3, 4, 0.4f);
  db.SetUnlockProgressGun(3, 5, 0.005f);
  ShopScreen& shop = scene.Open(false, 3);
  EXPECT_EQ(shop.tabId, 3);
  EXPECT_EQ(shop.choosedIndex, 1);

  struct Expect {
    glm::vec4 border;
    bool interactable;
    bool tick;
    bool unlockMarker;
    bool bar;
    const char* label;  // the level label, or the percentage when the bar shows
    const char* sprite;
    glm::vec4 tint;
  };
  // One row per gun, 1 to 5. Gun 1 is the equipped one, so it has the preview border and the tick
  // and cannot be tapped. A null label, as for gun 3, means that neither text is checked.
  const Expect expected[] = {
      {GunUIItem::PREVIEW_BORDER, false, true, false, false, "LVL 1", "GunIcons/3/1", WHITE},
      {WHITE, true, false, false, false, "LVL 2", "GunIcons/3/2", WHITE},
      {GunUIItem::NOT_OWNED_BORDER, true, false, true, false, nullptr, "GunIcons/3/3", WHITE},
      {GunUIItem::NOT_OWNED_BORDER, true, false, false, true, "40%", "GunIcons/3/4", WHITE},
      {GunUIItem::NOT_OWNED_BORDER, true, false, false, true, "0%", "GunShadows/3/5",
       GunUIItem::NOT_OWNED_BORDER},
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const GunUIItem& card = *shop.aItems[i];
    const Expect& e = expected[i];
    ExpectColour(card.border->Color(), e.border, "border");
    EXPECT_EQ(card.myBtn->Interactable(), e.interactable);
    EXPECT_EQ(card.tickGO->ActiveSelf(), e.tick);
    EXPECT_EQ(card.unlockGO->ActiveSelf(), e.unlockMarker);
    EXPECT_EQ(card.progress->GetGameObject().ActiveSelf(), e.bar);
    EXPECT_EQ(card.isCanActive, i < 2);
    if (e.label && e.bar) {
      EXPECT_EQ(card.progressTxt->GetText(), e.label);
    }
    if (e.label && !e.bar) {
      EXPECT_TRUE(card.levelTxt->GetGameObject().ActiveSelf());
      EXPECT_EQ(card.levelTxt->GetText(), e.label);
    }
    EXPECT_EQ(card.icon->SpritePath(), e.sprite);
    ExpectColour(card.icon->Color(), e.tint, "icon");
    EXPECT_EQ(card.vfxGO->ActiveSelf(), i == 4);
    EXPECT_FALSE(card.progressVFX->GetGameObject().ActiveSelf());
  }
  EXPECT_FLOAT_EQ(shop.aItems[3]->progress->Value(), 0.4f);
  EXPECT_FLOAT_EQ(shop.aItems[2]->myProgress, 1.0f);
  EXPECT_FLOAT_EQ(shop.aItems[4]->myProgress, 0.0f);
  // Nothing was written for the card that waits for a video.
  EXPECT_EQ(db.GetUnlockedGunValue(3, 3), 0);
  // The chosen gun of the tab turns in the preview.
  EXPECT_EQ(scene.loader->gunType, 3);
  EXPECT_EQ(scene.loader->gunIndex, 1);

  // What the player sees: the title, the money, the cards' labels, no unlock button yet.
  scene.w.RunFrames(1);
  const auto& drawn = scene.Drawn();
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "GUN SHOP"), nullptr);
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "40%"), nullptr);
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "LVL 2"), nullptr);
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "SHOTGUN"), nullptr);
  // The unlock offer appears only after the full but unowned card is tapped, not merely because
  // one exists.
  EXPECT_EQ(Engine::UiDrawList::FindText(drawn, "WATCH VIDEO"), nullptr);
}

TEST(ShopScreen, FreeGunsOwnThemselvesWhenFull) {
  struct Case {
    DataCore::GunData gun;
    int unlocked;
  };
  // Gun 2 of types 1 and 2 costs no video: painting its full card writes the ownership. Gun 2 of
  // type 3 and gun 3 of type 1 stay at 0 and show the unlock marker.
  const Case cases[] = {{{1, 2}, 1}, {{2, 2}, 1}, {{3, 2}, 0}, {{1, 3}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun.type * 10 + c.gun.index);
    ShopScene scene;
    scene.db->SetUnlockProgressGun(c.gun.type, c.gun.index, 1.0f);
    ShopScreen& shop = scene.Open(false, c.gun.type);
    const GunUIItem& card = *shop.aItems[c.gun.index - 1];
    EXPECT_EQ(scene.db->GetUnlockedGunValue(c.gun.type, c.gun.index), c.unlocked);
    EXPECT_EQ(card.isCanActive, c.unlocked == 1);
    EXPECT_EQ(card.unlockGO->ActiveSelf(), c.unlocked == 0);
    // Owning a gun this way does not equip it: gun 1 remains the chosen one.
    EXPECT_EQ(scene.db->GetIndexOfChoosedGun(c.gun.type), 1);
  }
}

TEST(ShopScreen, TappingCardsEquipsOrPreviews) {
  ShopScene scene;
  DataBaseManager& db = *scene.db;
  db.SetUnlockProgressGun(2, 2, 1.0f);
  db.SetUnlockedGunValue(2, 2, 1);
  db.SetUnlockProgressGun(2, 3, 0.3333f);
  ShopScreen& shop = scene.Open(false, 2);
  scene.w.RunFrames(1);
  GunUIItem& first = *shop.aItems[0];
  GunUIItem& second = *shop.aItems[1];

  // An owned card equips its gun and takes the green border; gun 1 turns from current to
  // unlocked.
  scene.TapRect(ShopScene::RectOf(second));
  EXPECT_EQ(db.GetIndexOfChoosedGun(2), 2);
  EXPECT_EQ(shop.choosedIndex, 2);
  ExpectColour(second.border->Color(), GunUIItem::PREVIEW_BORDER, "equipped");
  EXPECT_TRUE(second.tickGO->ActiveSelf());
  EXPECT_FALSE(second.myBtn->Interactable());
  ExpectColour(first.border->Color(), WHITE, "previous");
  EXPECT_FALSE(first.tickGO->ActiveSelf());
  EXPECT_TRUE(first.myBtn->Interactable());
  EXPECT_EQ(scene.loader->gunIndex, 2);

  // A card without progress previews its gun (locked) and changes nothing saved; so does one in
  // progress.
  for (int index : {5, 3}) {
    // Gun 5 has no progress and gun 3 a third of it. Gun 3 has to come last, because the tap after
    // the loop needs it to be the card in preview.
    scene.TapRect(ShopScene::RectOf(*shop.aItems[index - 1]));
    EXPECT_EQ(db.GetIndexOfChoosedGun(2), 2);
    EXPECT_EQ(shop.choosedIndex, index);
    EXPECT_EQ(scene.loader->gunType, 2);
    EXPECT_EQ(scene.loader->gunIndex, index);
    ExpectColour(shop.aItems[index - 1]->border->Color(), GunUIItem::PREVIEW_BORDER, "preview");
    EXPECT_FALSE(shop.unlockBtn->GetGameObject().ActiveSelf());
  }
  // The previewed card is inactive: another tap does nothing.
  scene.loader->DestroyAllGunInShop();
  scene.TapRect(ShopScene::RectOf(*shop.aItems[2]));
  // Clearing the preview set the index to -1, so a tap that still worked would have made it 3.
  EXPECT_EQ(scene.loader->gunIndex, -1);
}

TEST(ShopScreen, TabsSlideTheGridsInTurn) {
  ShopScene scene;
  ShopScreen& shop = scene.Open(false, 1);
  scene.w.RunFrames(1);
  Engine::RectTransform& a = *shop.aItemsRect;
  Engine::RectTransform& b = *shop.bItemsRect;
  EXPECT_TRUE(shop.isAItems);
  EXPECT_FALSE(b.GetGameObject().ActiveSelf());

  // A higher type comes in from the right.
  scene.TapRect(ShopScene::RectOf(*shop.gunTab[3]));
  EXPECT_EQ(shop.tabId, 4);
  EXPECT_FALSE(shop.isAItems);
  EXPECT_TRUE(shop.itemsCover->ActiveSelf());
  EXPECT_TRUE(b.GetGameObject().ActiveSelf());
  // Right after the tap the slide is still under way: the incoming grid is right of centre and the
  // outgoing one already moves left, with the cover up until the slide ends.
  EXPECT_GT(b.AnchoredPosition().x, 0.0f);
  EXPECT_LT(a.AnchoredPosition().x, 0.0f);
  EXPECT_EQ(shop.bItems[0]->myData.type, 4);
  EXPECT_EQ(shop.currentData.front().type, 4);
  scene.w.RunFor(ShopScreen::SWIPE_DURATION + 0.02);
  EXPECT_FLOAT_EQ(b.AnchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(a.AnchoredPosition().x, -1080.0f);
  EXPECT_FALSE(a.GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.itemsCover->ActiveSelf());

  // The selected tab: plain background hidden, selected shown, caption white and raised.
  for (int j = 0; j < 5; ++j) {
    Engine::Transform& tab = shop.gunTab[j]->GetTransform();
    const bool selected = j == 3;
    EXPECT_EQ(tab.GetChild(0).GetGameObject().ActiveSelf(), !selected);
    EXPECT_EQ(tab.GetChild(1).GetGameObject().ActiveSelf(), selected);
    auto& caption = static_cast<Engine::RectTransform&>(tab.GetChild(2));
    EXPECT_FLOAT_EQ(caption.AnchoredPosition().y, selected ? 6.0f : -3.0f);
    ExpectColour(caption.GetGameObject().GetComponent<Engine::Text>()->Color(),
                 selected ? WHITE : glm::vec4(159, 173, 192, 255) / 255.0f, "caption");
  }

  // A lower type comes in from the left; the visible tab does nothing.
  scene.TapRect(ShopScene::RectOf(*shop.gunTab[1]));
  EXPECT_TRUE(shop.isAItems);
  EXPECT_LT(a.AnchoredPosition().x, 0.0f);
  EXPECT_GT(b.AnchoredPosition().x, 0.0f);
  scene.w.RunFor(ShopScreen::SWIPE_DURATION + 0.02);
  scene.TapRect(ShopScene::RectOf(*shop.gunTab[1]));
  EXPECT_TRUE(shop.isAItems);
  EXPECT_FALSE(shop.itemsCover->ActiveSelf());
  EXPECT_EQ(shop.aItems[0]->myData.type, 2);

  // A tab tapped while a slide runs: the grid it brings back stays shown.
  scene.TapRect(ShopScene::RectOf(*shop.gunTab[2]));
  // Three frames in, grid A is still sliding out to make room for type 3. The next tap fills A
  // with type 5 and brings it back, so the end of the first slide must not hide it.
  scene.w.RunFrames(3);
  scene.TapRect(ShopScene::RectOf(*shop.gunTab[4]));
  scene.w.RunFor(ShopScreen::SWIPE_DURATION + 0.1);
  EXPECT_EQ(shop.tabId, 5);
  EXPECT_TRUE(shop.isAItems);
  EXPECT_TRUE(a.GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(a.AnchoredPosition().x, 0.0f);
  EXPECT_FALSE(b.GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.itemsCover->ActiveSelf());
  EXPECT_EQ(shop.aItems[0]->myData.type, 5);
}

TEST(ShopScreen, UnlockButtonAsksForAVideo) {
  ShopScene scene({1080.0f, 1920.0f}, true);
  DataBaseManager& db = *scene.db;
  db.SetUnlockProgressGun(4, 2, 1.0f);
  ShopScreen& shop = scene.Open(false, 4);
  scene.w.RunFrames(1);
  GunUIItem& card = *shop.aItems[1];
  ASSERT_TRUE(card.unlockGO->ActiveSelf());

  // With no offer the button does nothing.
  shop.OnClickUnlockBtn();
  EXPECT_EQ(db.GetUnlockedGunValue(4, 2), 0);

  scene.TapRect(ShopScene::RectOf(card));
  // Tapping a card that is full but not owned raises the offer and remembers the card in
  // `unlockItem`; the video's outcome is applied to that card.
  ASSERT_TRUE(shop.unlockBtn->GetGameObject().ActiveSelf());
  EXPECT_EQ(shop.unlockItem.Get(), &card);
  scene.w.RunFrames(1);
  EXPECT_NE(Engine::UiDrawList::FindText(scene.Drawn(), "WATCH VIDEO"), nullptr);

  // The player closes the video half way: nothing is written and the button comes back for the
  // same card.
  Sdk::Settings::Current().mediation.rewarded = Sdk::RewardedBehaviour::CloseEarly;
  scene.TapRect(ShopScene::RectOf(*shop.unlockBtn));
  // The button goes away with the tap, before the video ends, so it cannot be pressed twice for
  // one offer.
  EXPECT_FALSE(shop.unlockBtn->GetGameObject().ActiveSelf());
  scene.w.RunFor(2.0);
  EXPECT_TRUE(shop.unlockBtn->GetGameObject().ActiveSelf());
  EXPECT_EQ(shop.unlockItem.Get(), &card);
  EXPECT_EQ(db.GetUnlockedGunValue(4, 2), 0);

  // A video watched to the end owns and equips the gun.
  Sdk::Settings::Current().mediation.rewarded = Sdk::RewardedBehaviour::Ok;
  scene.w.RunFor(3.0);  // the next video loads
  scene.TapRect(ShopScene::RectOf(*shop.unlockBtn));
  EXPECT_FALSE(shop.unlockBtn->GetGameObject().ActiveSelf());
  // 3.2 s is enough for the video to reach the point where it can be closed. Closing it is a
  // separate press, and the save is checked a few frames after that.
  scene.w.RunFor(3.2);
  ASSERT_TRUE(Sdk::AdMediation::Get().PressClose());
  scene.w.RunFrames(3);
  EXPECT_EQ(db.GetUnlockedGunValue(4, 2), 1);
  EXPECT_FLOAT_EQ(db.GetUnlockProgressGun(4, 2), 1.0f);
  // The video equips the gun too, unlike a free gun that owns itself, which leaves the choice at
  // gun 1.
  EXPECT_EQ(db.GetIndexOfChoosedGun(4), 2);
  EXPECT_TRUE(card.tickGO->ActiveSelf());
  EXPECT_FALSE(card.unlockGO->ActiveSelf());
  EXPECT_FALSE(shop.unlockBtn->GetGameObject().ActiveSelf());
}

TEST(ShopScreen, ProgressModePicksTheNextGunOfEachLoadedType) {
  struct Case {
    const char* what;
    int gunIndex;
    // The listed index is that of the gun chosen now, here 1, although it is gun 2 whose progress
    // will grow. `gunIndex` counts from 0, so 4 admits types 1 to 5, 2 admits types 1 to 3, and 0
    // admits only type 1.
    std::vector<DataCore::GunData> expected;
  };
  // Type 1: next gun at 0.5; type 2: the chosen gun is 5; type 3: next gun owned; type 4: an
  // older gun equipped (gun 2 owned, gun 3 locked); type 5: next gun below 0.999.
  const Case cases[] = {
      {"every slot loaded", 4, {{1, 1}, {5, 1}}},
      {"three slots loaded", 2, {{1, 1}}},
      {"one slot loaded", 0, {{1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShopScene scene;
    DataBaseManager& db = *scene.db;
    db.SetUnlockProgressGun(1, 2, 0.5f);
    db.SetUnlockedGunValue(2, 5, 1);
    db.SetIndexOfChoosedGun(2, 5);
    db.SetUnlockedGunValue(3, 2, 1);
    db.SetUnlockProgressGun(3, 2, 1.0f);
    db.SetUnlockedGunValue(4, 2, 1);
    db.SetUnlockProgressGun(4, 2, 1.0f);
    db.SetUnlockProgressGun(5, 2, 0.9f);
    scene.hand->gunIndex = c.gunIndex;
    ShopScreen& shop = scene.Open(true, 1);
    ASSERT_EQ(shop.progressData.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(shop.progressData[i].type, c.expected[i].type);
      EXPECT_EQ(shop.progressData[i].index, c.expected[i].index);
    }
    for (int t = 1; t <= 5; ++t) {
      bool listed = false;
      for (const auto& e : c.expected)
        listed = listed || e.type == t;
      EXPECT_EQ(shop.gunIcons[t - 1]->GetGameObject().ActiveSelf(), listed) << t;
    }
    EXPECT_TRUE(shop.gunIconsGO->ActiveSelf());
    // The cover is up while there is an entry to play; with an empty list it comes down.
    EXPECT_TRUE(shop.effectCover->ActiveSelf());
  }
}

TEST(ShopScreen, ProgressModeGrowsEachTypeAndReturnsHome) {
  ShopScene scene;
  DataBaseManager& db = *scene.db;
  // Type 2 needs three wins: two are behind it. Type 4 grows from nothing.
  db.SetUnlockProgressGun(2, 2, 0.6666f);
  // Types 1, 3 and 5 have their last gun chosen and so have nothing left to advance, which leaves
  // types 2 and 4 for the sequence.
  db.SetUnlockedGunValue(1, 5, 1);
  db.SetIndexOfChoosedGun(1, 5);
  db.SetUnlockedGunValue(3, 5, 1);
  db.SetIndexOfChoosedGun(3, 5);
  db.SetUnlockedGunValue(5, 5, 1);
  db.SetIndexOfChoosedGun(5, 5);
  scene.hand->gunIndex = 4;
  // A value different from the one Init sets, so that 1.5 at the end proves it ran.
  scene.hand->speed_player = 9.0f;
  ShopScreen& shop = scene.Open(true, 1);
  ASSERT_EQ(shop.progressData.size(), 2u);
  // The first entry decides the tab: type 2, although type 1 was asked for.
  EXPECT_EQ(shop.tabId, 2);
  EXPECT_EQ(shop.gunIcons[1]->icon->GetGameObject().GetComponent<Engine::Image>()->SpritePath(),
            "GunShadows/2/1");

  // 0.4 s of waiting, the 0.5 s flight, then the 0.16 s growth of gun 2 of type 2.
  scene.w.RunFor(0.85);
  // 0.85 s is inside the flight, which ends at 0.9 s, so nothing may be saved yet. The next 0.3 s
  // reaches 1.15 s, past the end of the growth at 1.06 s.
  EXPECT_EQ(db.GetUnlockProgressGun(2, 2), 0.6666f);
  EXPECT_TRUE(shop.effectCover->ActiveSelf());
  scene.w.RunFor(0.3);
  // 0.6666 + 0.3333 = 0.9999 is stored as full; the free gun owns itself on its repaint.
  EXPECT_FLOAT_EQ(db.GetUnlockProgressGun(2, 2), 1.0f);
  EXPECT_EQ(db.GetUnlockedGunValue(2, 2), 1);
  EXPECT_TRUE(shop.isShowingUnlockScreen);
  EXPECT_FALSE(shop.gunIcons[1]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.aItems[1]->progress->GetGameObject().ActiveSelf());

  // The unlock screen comes 0.5 s after the bar stopped, over the shop; the sequence waits.
  scene.w.RunFor(0.6);
  // The bar stopped at about 1.06 s and 0.5 s more makes 1.56 s; the clock now stands at 1.75 s.
  ASSERT_NE(scene.ui->unlockScr.Get(), nullptr);
  ASSERT_NE(scene.Shop(), nullptr);
  // Two seconds are far more than the 0.5 s pause between entries, so an unchanged tab shows that
  // the sequence waits for the claim and not for time.
  scene.w.RunFor(2.0);
  EXPECT_EQ(shop.tabId, 2);
  scene.ui->unlockScr->OnCLickFreeClaimButton();
  EXPECT_FALSE(shop.isShowingUnlockScreen);

  // 0.5 s later type 4 slides in from the right and grows.
  scene.w.RunFor(0.45);
  EXPECT_EQ(shop.tabId, 2);
  scene.w.RunFor(0.1);
  EXPECT_EQ(shop.tabId, 4);
  scene.w.RunFor(1.2);
  // One step gives gun 2 of type 4 a fifth of its bar: 0 + 0.2 = 0.2, shown as 20%. It is not
  // full, so no unlock screen follows.
  EXPECT_FLOAT_EQ(db.GetUnlockProgressGun(4, 2), 0.2f);
  // The slide to type 4 swapped the grids, so the cards are asked for through VisibleItems()
  // rather than a fixed grid.
  EXPECT_EQ(shop.VisibleItems()[1]->progressTxt->GetText(), "20%");
  EXPECT_FALSE(shop.isShowingUnlockScreen);
  EXPECT_NE(scene.Shop(), nullptr);

  // 0.5 s after the last entry the shop leaves for the home screen and the next run is readied.
  scene.w.RunFor(0.8);
  EXPECT_EQ(scene.Shop(), nullptr);
  EXPECT_EQ(scene.ui->unlockScr.Get(), nullptr);
  EXPECT_FLOAT_EQ(scene.hand->speed_player, 1.5f);  // HandController::Init ran
  EXPECT_EQ(scene.loader->gunType, -1);
}

TEST(ShopScreen, ProgressModeWithNothingToAdvanceStaysUntilTheBackButton) {
  ShopScene scene;
  scene.hand->gunIndex = 1;
  for (int t = 1; t <= 5; ++t) {
    // With gun 5 chosen everywhere there is no next gun, so the list stays empty whatever
    // `gunIndex` allows.
    scene.db->SetUnlockedGunValue(t, 5, 1);
    scene.db->SetIndexOfChoosedGun(t, 5);
  }
  ShopScreen& shop = scene.Open(true, 1);
  scene.w.RunFor(2.0);
  EXPECT_TRUE(shop.progressData.empty());
  EXPECT_EQ(shop.tabId, 1);
  // With nothing to play the cover is down, and the shop waits for the player instead of leaving
  // by itself.
  EXPECT_FALSE(shop.effectCover->ActiveSelf());
  for (const auto& icon : shop.gunIcons)
    EXPECT_FALSE(icon->GetGameObject().ActiveSelf());
  EXPECT_EQ(scene.Shop(), &shop);

  // The player leaves with the back button: the preview goes, the next run is readied and the
  // home screen replaces the shop.
  scene.w.RunFrames(1);
  scene.hand->speed_player = 9.0f;
  scene.TapRect(ShopScene::RectOf(*shop.backBtn));
  EXPECT_EQ(scene.loader->gunType, -1);
  EXPECT_FLOAT_EQ(scene.hand->speed_player, 1.5f);
  scene.w.RunFrames(3);
  EXPECT_EQ(scene.Shop(), nullptr);
}

}  // namespace
