// The shop's turning gun preview: the model camera beside `modelTrans` draws only the preview
// layer over the UI, into the shop's preview area, and the run's camera never draws that layer.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/RunScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/ShopModelCamera.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace {

/// The UI as the game builds it, with the run (and its main camera) and real gun models.
struct PreviewScene {
  explicit PreviewScene(glm::vec2 screen) {
    w->Input().SetScreenSize(screen);
    Engine::ResourceRegistry& registry = w->Resources();
    // Plain stand-ins for the pictures: the preview does not look at them.
    TestSupport::RegisterFakeSprites(registry,
                                     {"UI/", "GunIcons/", "GunShadows/", "UnlockGunIcons/"}, 2, 2);
    std::string error;
    EXPECT_TRUE(RunScene::RegisterRunTemplates(registry, error)) << error;
    CoreUI::RegisterScreenTemplates(registry);
    CoreUI::RegisterShopTemplates(registry);
    ui = &CoreUI::BuildUi(*w);
    RunScene::BuildRun(*w);
    loader = CoreUI::AddressablesManager::Instance();
    Engine::GameObject* cameraGo = w->Find("ShopModelCamera");
    preview = cameraGo ? cameraGo->GetComponent<Engine::Camera>() : nullptr;
    w.RunFrames(2);
  }

  CoreUI::ShopScreen& OpenShop(int type) {
    ui->SpawnShopScreen(false, type);
    w.RunUntil([this] { return ui->shopScr.Get() != nullptr; }, 1.0);
    w.RunFrames(1);
    return *ui->shopScr.Get();
  }

  bool PreviewDrawn() const { return preview && preview->IsActiveAndEnabled(); }

  TestSupport::HeadlessWorld w;
  CoreUI::UIManager* ui = nullptr;
  CoreUI::AddressablesManager* loader = nullptr;
  Engine::Camera* preview = nullptr;
};

void ExpectViewportOver(const Engine::Camera& camera, const Engine::RectTransform& area,
                        glm::vec2 screen) {
  const std::array<glm::vec3, 4> corners = area.WorldCorners();
  const glm::vec4 expected{corners[0].x / screen.x, corners[0].y / screen.y,
                           (corners[2].x - corners[0].x) / screen.x,
                           (corners[2].y - corners[0].y) / screen.y};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(camera.viewport[i], expected[i], 1e-4f) << "part " << i;
  // The area is the band under the header, above the tabs: never the whole screen.
  EXPECT_GT(camera.viewport.w, 0.1f);
  EXPECT_LT(camera.viewport.w, 0.5f);
  EXPECT_GT(camera.viewport.y, 0.4f);
}

/// Every mesh of the model projects inside the camera's viewport, in front of it.
void ExpectModelInView(const Engine::Camera& camera, Engine::GameObject& model, glm::vec2 screen) {
  std::vector<Engine::MeshRenderer*> renderers;
  model.GetComponentsInChildren(renderers);
  ASSERT_FALSE(renderers.empty());
  const glm::vec2 low = glm::vec2(camera.viewport) * screen;
  const glm::vec2 high = low + glm::vec2(camera.viewport.z, camera.viewport.w) * screen;
  glm::vec2 spanLow = high;
  glm::vec2 spanHigh = low;
  for (const Engine::MeshRenderer* renderer : renderers) {
    const glm::vec3 p = camera.WorldToScreenPoint(
        glm::vec3(renderer->GetTransform().LocalToWorld() * glm::vec4(renderer->offset, 1.0f)),
        screen);
    EXPECT_GT(p.z, camera.nearClip);
    EXPECT_LT(p.z, camera.farClip);
    EXPECT_GE(p.x, low.x);
    EXPECT_LE(p.x, high.x);
    EXPECT_GE(p.y, low.y);
    EXPECT_LE(p.y, high.y);
    spanLow = glm::min(spanLow, glm::vec2(p));
    spanHigh = glm::max(spanHigh, glm::vec2(p));
  }
  // Framed, not a speck: the parts' centres alone already span a good share of the area.
  EXPECT_GT(glm::max((spanHigh.x - spanLow.x) / (high.x - low.x),
                     (spanHigh.y - spanLow.y) / (high.y - low.y)),
            0.2f);
}

}  // namespace

TEST(ShopModelCamera, MainCameraLeavesThePreviewLayerOut) {
  PreviewScene scene({1080.0f, 1920.0f});
  const std::uint32_t layerBit =
      Engine::LayerMask::GetMask({CoreUI::AddressablesManager::SHOP_MODEL_LAYER});
  ASSERT_NE(layerBit, 0u);
  Engine::Camera* main = Engine::Camera::Main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->cullingMask & layerBit, 0u);
  EXPECT_NE(main->cullingMask & Engine::LayerMask::GetMask({"Default"}), 0u);
  EXPECT_LE(main->depth, 0.0f);
  // The preview camera is not the main one, and stays off until the shop shows a gun.
  ASSERT_NE(scene.preview, nullptr);
  EXPECT_NE(scene.preview, main);
  EXPECT_FALSE(scene.PreviewDrawn());
}

TEST(ShopModelCamera, CameraDrawsTheLayerIntoThePreviewAreaWhileTheShopShows) {
  for (const glm::vec2 screen :
       {glm::vec2{1080.0f, 1920.0f}, glm::vec2{1536.0f, 2048.0f}, glm::vec2{720.0f, 1560.0f}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    PreviewScene scene(screen);
    ASSERT_NE(scene.preview, nullptr);
    CoreUI::ShopScreen& shop = scene.OpenShop(4);
    ASSERT_EQ(scene.loader->gunType, 4);
    Engine::Camera& camera = *scene.preview;
    ASSERT_TRUE(scene.PreviewDrawn());
    EXPECT_EQ(camera.cullingMask,
              Engine::LayerMask::GetMask({CoreUI::AddressablesManager::SHOP_MODEL_LAYER}));
    EXPECT_GT(camera.depth, 0.0f);
    EXPECT_TRUE(camera.clearDepthOnly);
    Engine::RectTransform* area = CoreUI::ShopModelCamera::ShownPreviewArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsChildOf(shop.GetTransform()));
    ExpectViewportOver(camera, *area, screen);

    // The model and each of its parts are on the layer, and framed by the camera.
    Engine::Transform& models = *scene.loader->modelTrans;
    ASSERT_EQ(models.ChildCount(), 1);
    Engine::GameObject& model = models.GetChild(0).GetGameObject();
    const int layer = Engine::LayerMask::NameToLayer(CoreUI::AddressablesManager::SHOP_MODEL_LAYER);
    std::vector<Engine::MeshRenderer*> parts;
    model.GetComponentsInChildren(parts);
    for (const Engine::MeshRenderer* part : parts)
      EXPECT_EQ(part->GetGameObject().Layer(), layer);
    ExpectModelInView(camera, model, screen);
    // Still framed a quarter turn later.
    scene.w.RunFor(1.0);
    ExpectModelInView(camera, model, screen);
  }
}

TEST(ShopModelCamera, CameraFollowsThePreviewAndOutlivesIt) {
  PreviewScene scene({1080.0f, 1920.0f});
  CoreUI::ShopScreen& shop = scene.OpenShop(1);
  ASSERT_TRUE(scene.PreviewDrawn());

  // Leaving the preview (as the unlock screen does) turns the camera off without destroying it.
  scene.loader->DestroyAllGunInShop();
  scene.w.RunFrames(1);
  ASSERT_NE(scene.w->Find("ShopModelCamera"), nullptr);
  EXPECT_FALSE(scene.PreviewDrawn());

  // Another gun of the same shop brings it back.
  scene.loader->SpawnGunInShop(2, 3, true);
  scene.w.RunFrames(1);
  EXPECT_TRUE(scene.PreviewDrawn());

  // A hidden shop draws nothing, even with a model left under `modelTrans`.
  shop.GetGameObject().SetActive(false);
  scene.w.RunFrames(1);
  EXPECT_FALSE(scene.PreviewDrawn());
  EXPECT_EQ(CoreUI::ShopModelCamera::ShownPreviewArea(), nullptr);
}
