#include "game/ui/UnlockScreen.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/data/DataBaseManager.h"
#include "game/run/HandController.h"
#include "game/scene/ShopTemplates.h"
#include "game/services/MediationManager.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/GunUIItem.h"
#include "game/ui/ScreenAddresses.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiKit.h"
#include "sdk/AdMediation.h"
#include "sdk/Settings.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace {

using CoreUI::UnlockScreen;
using DataCore::DataBaseManager;

/// The shop open on one tab with the mediation front ready, and the unlock screen loaded over
/// it for one gun.
struct UnlockScene {
  UnlockScene() {
    Engine::ResourceRegistry& registry = w->Resources();
    TestSupport::RegisterFakeSprites(registry, {"GunIcons/", "GunShadows/", "UnlockGunIcons/"}, 4,
                                     2);
    CoreUI::RegisterShopTemplates(registry);
    auto& canvas = w->CreateGameObjectWith<Engine::RectTransform>("Canvas");
    canvas.GetGameObject().AddComponent<Engine::Canvas>();
    Engine::RectTransform& screens = CoreUI::UiKit::Stretch(*w, "Screens", &canvas);
    Engine::GameObject& models = w->CreateGameObject("Models");
    loader = &w->CreateGameObject("Addressables").AddComponent<CoreUI::AddressablesManager>();
    loader->screenTrans = &screens;
    loader->popupTrans = &screens;
    loader->modelTrans = &models.GetTransform();
    loader->shopScr = CoreUI::ScreenAddresses::SHOP;
    loader->unlockScr = CoreUI::ScreenAddresses::UNLOCK;
    loader->homeScr = CoreUI::ScreenAddresses::HOME;
    ui = &w->CreateGameObject("UIManager").AddComponent<CoreUI::UIManager>();
    w->CreateGameObject("Hand").AddComponent<HandController>();
    w->CreateGameObject("Mediation").AddComponent<QuorvaneSDK::MediationManager>();
    db = DataBaseManager::Instance();
    w.RunFor(3.5);  // the mediation SDK starts and loads a video
  }

  CoreUI::ShopScreen& OpenShop(int type) {
    ui->SpawnShopScreen(false, type);
    w.RunUntil([this] { return ui->shopScr.Get() != nullptr; }, 1.0);
    return *ui->shopScr.Get();
  }

  UnlockScreen& Offer(DataCore::GunData gun) {
    // The shop's progress sequence has brought the gun to full and waits for this screen.
    db->SetUnlockProgressGun(gun.type, gun.index, 1.0f);
    ui->shopScr->isShowingUnlockScreen = true;
    ui->SpawnUnlockScreen(gun);
    w.RunUntil([this] { return ui->unlockScr.Get() != nullptr; }, 1.0);
    return *ui->unlockScr.Get();
  }

  void Tap(Engine::Button& button) {
    auto& rect = static_cast<Engine::RectTransform&>(button.GetTransform());
    w.Tap(rect.LocalToScreen(rect.Rect().Center()));
  }

  static bool Shown(const Engine::Ref<Engine::Button>& button) {
    return button->GetGameObject().ActiveInHierarchy();
  }
  static float Scale(const Engine::Ref<Engine::Button>& button) {
    return button->GetTransform().LocalScale().x;
  }

  TestSupport::HeadlessWorld w;
  CoreUI::AddressablesManager* loader = nullptr;
  CoreUI::UIManager* ui = nullptr;
  DataBaseManager* db = nullptr;
};

TEST(UnlockScreen, FreeGunIsOwnedAtOnceAndClaimedWithOneButton) {
  UnlockScene scene;
  CoreUI::ShopScreen& shop = scene.OpenShop(1);
  UnlockScreen& screen = scene.Offer({1, 2});
  EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
  EXPECT_EQ(screen.icon->SpritePath(), "UnlockGunIcons/1/2");
  // Owned and equipped before anything is pressed; only the claim button shows.
  EXPECT_EQ(scene.db->GetUnlockedGunValue(1, 2), 1);
  EXPECT_EQ(scene.db->GetIndexOfChoosedGun(1), 2);
  EXPECT_TRUE(UnlockScene::Shown(screen.freeClaimBtn));
  EXPECT_FALSE(UnlockScene::Shown(screen.adsBtn));
  EXPECT_FALSE(UnlockScene::Shown(screen.tksBtn));
  // The preview model and the last gun's highlight do not show through.
  EXPECT_EQ(scene.loader->gunType, -1);
  EXPECT_FALSE(shop.aItems[4]->vfxGO->ActiveSelf());
  // The shop stays loaded under the screen.
  EXPECT_EQ(scene.ui->shopScr.Get(), &shop);

  scene.w.RunFor(1.05);
  EXPECT_FLOAT_EQ(UnlockScene::Scale(screen.freeClaimBtn), 1.0f);
  scene.w.RunFrames(1);
  std::vector<Engine::UiDrawItem> drawn;
  Engine::UiDrawList::Build(drawn);
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "CLAIM"), nullptr);
  EXPECT_NE(Engine::UiDrawList::FindText(drawn, "NEW GUN!"), nullptr);

  scene.Tap(*screen.freeClaimBtn);
  EXPECT_FALSE(screen.GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.isShowingUnlockScreen);
  // The shop repaints: gun 2 is current, gun 1 merely owned; the preview and highlight return.
  EXPECT_TRUE(shop.aItems[1]->tickGO->ActiveSelf());
  EXPECT_FALSE(shop.aItems[0]->tickGO->ActiveSelf());
  EXPECT_EQ(scene.loader->gunType, 1);
  EXPECT_EQ(scene.loader->gunIndex, 2);
  EXPECT_TRUE(shop.aItems[4]->vfxGO->ActiveSelf());
}

TEST(UnlockScreen, VideoAndDeclineButtonsGrowInTurn) {
  UnlockScene scene;
  scene.OpenShop(3);
  UnlockScreen& screen = scene.Offer({3, 2});
  EXPECT_FALSE(UnlockScene::Shown(screen.freeClaimBtn));
  ASSERT_TRUE(UnlockScene::Shown(screen.adsBtn));
  ASSERT_TRUE(UnlockScene::Shown(screen.tksBtn));
  EXPECT_EQ(scene.db->GetUnlockedGunValue(3, 2), 0);

  struct Sample {
    double at;  // seconds after opening
    float ads;
    float thanks;
  };
  // The video button grows from 0.5 s to 1.0 s, the decline button from 1.25 s to 1.75 s.
  const Sample samples[] = {{0.45, 0.0f, 0.0f},
                            {0.8, -1.0f, 0.0f},
                            {1.2, 1.0f, 0.0f},
                            {1.5, 1.0f, -1.0f},
                            {1.8, 1.0f, 1.0f}};
  double elapsed = 0.0;
  for (const Sample& s : samples) {
    scene.w.RunFor(s.at - elapsed);
    elapsed = s.at;
    SCOPED_TRACE(s.at);
    const float ads = UnlockScene::Scale(screen.adsBtn);
    const float thanks = UnlockScene::Scale(screen.tksBtn);
    if (s.ads < 0.0f) {
      EXPECT_GT(ads, 0.0f);
      EXPECT_LT(ads, 1.0f);
    } else {
      EXPECT_FLOAT_EQ(ads, s.ads);
    }
    if (s.thanks < 0.0f) {
      EXPECT_GT(thanks, 0.0f);
      EXPECT_LT(thanks, 1.0f);
    } else {
      EXPECT_FLOAT_EQ(thanks, s.thanks);
    }
  }
}

TEST(UnlockScreen, DecliningLeavesTheGunToUnlockLater) {
  UnlockScene scene;
  CoreUI::ShopScreen& shop = scene.OpenShop(3);
  UnlockScreen& screen = scene.Offer({3, 2});
  scene.w.RunFor(2.0);
  scene.Tap(*screen.tksBtn);
  EXPECT_FALSE(screen.GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.isShowingUnlockScreen);
  EXPECT_FLOAT_EQ(scene.db->GetUnlockProgressGun(3, 2), 1.0f);
  EXPECT_EQ(scene.db->GetUnlockedGunValue(3, 2), 0);
  EXPECT_EQ(scene.db->GetIndexOfChoosedGun(3), 1);
  // Its card offers the unlock button; gun 1 stays current and turns in the preview again.
  EXPECT_TRUE(shop.aItems[1]->unlockGO->ActiveSelf());
  EXPECT_TRUE(shop.aItems[0]->tickGO->ActiveSelf());
  EXPECT_EQ(scene.loader->gunType, 3);
  EXPECT_EQ(scene.loader->gunIndex, 1);
}

TEST(UnlockScreen, VideoUnlocksOrComesBack) {
  UnlockScene scene;
  CoreUI::ShopScreen& shop = scene.OpenShop(4);
  UnlockScreen& screen = scene.Offer({4, 2});
  scene.w.RunFor(2.0);

  // The player closes the video half way: both buttons are clickable again, nothing is
  // written, the screen stays.
  Sdk::Settings::Current().mediation.rewarded = Sdk::RewardedBehaviour::CloseEarly;
  scene.Tap(*screen.adsBtn);
  EXPECT_FALSE(screen.adsBtn->Interactable());
  scene.w.RunFor(2.0);
  EXPECT_TRUE(screen.adsBtn->Interactable());
  EXPECT_TRUE(screen.tksBtn->Interactable());
  EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
  EXPECT_EQ(scene.db->GetUnlockedGunValue(4, 2), 0);
  EXPECT_TRUE(shop.isShowingUnlockScreen);

  // A video: both buttons wait while it plays; the reward owns and equips the gun and closes.
  Sdk::Settings::Current().mediation.rewarded = Sdk::RewardedBehaviour::Ok;
  scene.w.RunFor(3.0);
  scene.Tap(*screen.adsBtn);
  EXPECT_FALSE(screen.adsBtn->Interactable());
  EXPECT_FALSE(screen.tksBtn->Interactable());
  scene.w.RunFor(1.0);
  EXPECT_TRUE(screen.GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen.adsBtn->Interactable());
  scene.w.RunFor(2.2);
  ASSERT_TRUE(Sdk::AdMediation::Get().PressClose());
  scene.w.RunFrames(3);
  EXPECT_FALSE(screen.GetGameObject().ActiveSelf());
  EXPECT_FALSE(shop.isShowingUnlockScreen);
  EXPECT_EQ(scene.db->GetUnlockedGunValue(4, 2), 1);
  EXPECT_EQ(scene.db->GetIndexOfChoosedGun(4), 2);
  EXPECT_TRUE(shop.aItems[1]->tickGO->ActiveSelf());
  EXPECT_TRUE(shop.aItems[0]->isCanActive);
  EXPECT_FALSE(shop.aItems[0]->tickGO->ActiveSelf());
}

TEST(UnlockScreen, ProgressSequenceWaitsForIt) {
  UnlockScene scene;
  DataBaseManager& db = *scene.db;
  // The tenth won run for type 5: nine are behind it.
  db.SetUnlockProgressGun(5, 2, 0.9f);
  for (int t = 1; t <= 4; ++t) {
    db.SetUnlockedGunValue(t, 5, 1);
    db.SetIndexOfChoosedGun(t, 5);
  }
  HandController* hand = HandController::instance.Get().Get();
  hand->gunIndex = 4;
  scene.ui->SpawnShopScreen(true, 1);
  scene.w.RunUntil([&scene] { return scene.ui->shopScr.Get() != nullptr; }, 1.0);
  CoreUI::ShopScreen& shop = *scene.ui->shopScr.Get();
  EXPECT_EQ(shop.tabId, 5);
  EXPECT_EQ(shop.aItems[1]->progressTxt->GetText(), "90%");

  scene.w.RunFor(1.1);
  EXPECT_FLOAT_EQ(db.GetUnlockProgressGun(5, 2), 1.0f);
  EXPECT_TRUE(shop.isShowingUnlockScreen);
  EXPECT_EQ(scene.ui->unlockScr.Get(), nullptr);
  scene.w.RunFor(0.6);
  ASSERT_NE(scene.ui->unlockScr.Get(), nullptr);
  UnlockScreen& screen = *scene.ui->unlockScr.Get();
  EXPECT_EQ(screen.myData.type, 5);
  EXPECT_EQ(screen.myData.index, 2);

  // The sequence waits for as long as the screen is open, input going only to the screen.
  scene.w.RunFor(5.0);
  EXPECT_EQ(scene.ui->shopScr.Get(), &shop);
  EXPECT_TRUE(shop.effectCover->ActiveSelf());
  scene.Tap(*screen.tksBtn);
  EXPECT_FALSE(shop.isShowingUnlockScreen);

  // 0.5 s after it closed, then 0.5 s more after the last entry, the home screen follows.
  scene.w.RunFor(0.9);
  EXPECT_EQ(scene.ui->shopScr.Get(), &shop);
  scene.w.RunFor(0.2);
  EXPECT_EQ(scene.ui->shopScr.Get(), nullptr);
  EXPECT_EQ(scene.ui->unlockScr.Get(), nullptr);
  EXPECT_EQ(db.GetUnlockedGunValue(5, 2), 0);
  EXPECT_EQ(db.GetIndexOfChoosedGun(5), 1);
}

}  // namespace
