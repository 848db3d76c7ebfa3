// The shop's turning gun stays on its stage and clear of the resting squares of the flying icons,
// on phones and tablets alike: checked through the real templates, the real gun models and the
// shop's model camera.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec2.hpp>

#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/RunScene.h"
#include "game/scene/ScreenTemplates.h"
#include "game/scene/ShopTemplates.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/SceneKit.h"

namespace {

// Starts inverted, low at 1e9 and high at -1e9, so the first point added sets both corners. A box
// with no points overlaps nothing.
struct Box {
  glm::vec2 low{1e9f};
  glm::vec2 high{-1e9f};
  void Add(glm::vec2 p) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  [[nodiscard]] bool Overlaps(const Box& o) const {
    // Strict comparisons: boxes that only share an edge do not overlap.
    return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.low.x << ", " << b.low.y << ")-(" << b.high.x << ", " << b.high.y << ")";
}

// Brings the layout up to date before reading the corners, so that a pending layout pass cannot
// leave old ones. The UI's world corners serve as screen pixels here, in the same space as the
// camera's projected points.
Box ScreenBox(const Engine::RectTransform& rect) {
  rect.SyncLayoutChain();
  Box box;
  for (const glm::vec3& corner : rect.WorldCorners())
    box.Add(glm::vec2(corner));
  return box;
}

/// Every corner of every mesh box of the model, on the screen through the camera.
void AddModel(Box& box, const Engine::Camera& camera, Engine::GameObject& model, glm::vec2 screen) {
  std::vector<Engine::MeshRenderer*> renderers;
  model.GetComponentsInChildren(renderers);
  // A failed ASSERT returns from this function only; the caller carries on with the box as it is.
  ASSERT_FALSE(renderers.empty());
  for (const Engine::MeshRenderer* renderer : renderers) {
    // Read right to left: a unit cube is stretched to the mesh size, moved by its offset and then
    // carried along by the object's transform, so the order of the factors matters.
    const glm::mat4 m = renderer->GetTransform().LocalToWorld() *
                        glm::translate(glm::mat4(1.0f), renderer->offset) *
                        glm::scale(glm::mat4(1.0f), renderer->size);
    // The three low bits of `corner` choose the sign on x, y and z: 5 is binary 101 and gives
    // (0.5, -0.5, 0.5).
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 unit{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                           (corner & 4) ? 0.5f : -0.5f, 1.0f};
      box.Add(glm::vec2(camera.WorldToScreenPoint(glm::vec3(m * unit), screen)));
    }
  }
}

Engine::RectTransform& RectAt(Engine::Transform& root,
                              std::initializer_list<std::string_view> path) {
  Engine::Transform* t = &root;
  for (std::string_view name : path) {
    t = t ? t->Find(name) : nullptr;
  }
  EXPECT_NE(t, nullptr);
  return dynamic_cast<Engine::RectTransform&>(*t);
}

}  // namespace

TEST(ShopModelCamera, TurningGunStaysOnItsStageAndClearOfTheIconSquares) {
  for (const glm::vec2 screen : {glm::vec2{1536.0f, 2048.0f}, glm::vec2{1080.0f, 1920.0f},
                                 glm::vec2{1080.0f, 2340.0f}, glm::vec2{720.0f, 1560.0f}}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    TestSupport::HeadlessWorld w;
    // The screen size is set before the UI is built, and templates are registered before anything
    // is built from them.
    w->Input().SetScreenSize(screen);
    Engine::ResourceRegistry& registry = w->Resources();
    TestSupport::RegisterFakeSprites(registry,
                                     {"UI/", "GunIcons/", "GunShadows/", "UnlockGunIcons/"}, 2, 2);
    std::string error;
    ASSERT_TRUE(RunScene::RegisterRunTemplates(registry, error)) << error;
    CoreUI::RegisterScreenTemplates(registry);
    CoreUI::RegisterShopTemplates(registry);
    CoreUI::UIManager& ui = CoreUI::BuildUi(*w);
    RunScene::BuildRun(*w);
    Engine::GameObject* cameraGo = w->Find("ShopModelCamera");
    ASSERT_NE(cameraGo, nullptr);
    const Engine::Camera& camera = *cameraGo->GetComponent<Engine::Camera>();
    w.RunFrames(2);

    ui.SpawnShopScreen(false, 1);
    // The first shop needs its template loaded, so it is waited for, at most 1 s.
    w.RunUntil([&] { return ui.shopScr.Get() != nullptr; }, 1.0);
    w.RunFrames(1);
    Engine::Transform& root = ui.shopScr.Get()->GetTransform();
    CoreUI::AddressablesManager& loader = *CoreUI::AddressablesManager::Instance();
    const Box stage = ScreenBox(RectAt(root, {"PreviewBand", "Stage"}));
    const Box header = ScreenBox(RectAt(root, {"Header"}));
    std::array<Box, 5> slots;
    for (int t = 1; t <= 5; ++t)
      slots[static_cast<std::size_t>(t - 1)] =
          ScreenBox(RectAt(root, {"PreviewBand", "FlyingIcons", "Slot" + std::to_string(t)}));

    // The light over the stage keeps clear of the icons' squares too.
    const Box beam = ScreenBox(RectAt(root, {"PreviewBand", "Beam"}));
    for (const Box& slot : slots)
      EXPECT_FALSE(slot.Overlaps(beam)) << "icon square " << slot << ", light " << beam;

    for (int type = 1; type <= 5; ++type) {
      for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(testing::Message() << "gun " << type << "/" << n);
        loader.SpawnGunInShop(type, n, true);
        w.RunFrames(1);
        Engine::GameObject* model = nullptr;
        // The gun shown before may still be a child of `modelTrans` after it was destroyed, so
        // only a child not marked destroyed counts as the current model.
        for (Engine::Transform* child : loader.modelTrans->Children())
          if (!child->GetGameObject().IsDestroyed()) model = &child->GetGameObject();
        ASSERT_NE(model, nullptr);
        // A whole turn, an eighth at a time.
        Box swept;
        // Each step adds one pose and then lets 0.5 s pass, so `swept` covers poses 45 degrees
        // apart over 4 s and is the union of all eight.
        for (int step = 0; step < 8; ++step) {
          AddModel(swept, camera, *model, screen);
          w.RunFor(0.5);
        }
        EXPECT_GE(swept.low.x, stage.low.x) << "gun " << swept << ", stage " << stage;
        EXPECT_LE(swept.high.x, stage.high.x) << "gun " << swept << ", stage " << stage;
        // Screen y grows upwards: the lowest point of the turning gun must lie above the top edge
        // of the stage, and its highest below the bottom edge of the header. Sideways it may reach
        // the stage's edges but not pass them.
        EXPECT_GT(swept.low.y, stage.high.y) << "gun " << swept << ", stage " << stage;
        EXPECT_LT(swept.high.y, header.low.y) << "gun " << swept << ", header " << header;
        for (int t = 1; t <= 5; ++t)
          EXPECT_FALSE(slots[static_cast<std::size_t>(t - 1)].Overlaps(swept))
              << "icon square " << t << " " << slots[static_cast<std::size_t>(t - 1)] << ", gun "
              << swept;
      }
    }
  }
}
