/*
 * Builds a showcase scene entirely in code: a track with a hand, enemies, boards and blocks, some
 * particle effects, a gun preview drawn by a second camera, and a canvas of sample UI.
 * BuildDemoScene creates one DemoMotion on the root object and passes it to the builders of moving
 * things, which store references in it. From then on DemoMotion::Update derives the movement from
 * the clock on each call, while OnGUI draws a smoothed frame rate. The small helpers at the top
 * create the objects, meshes, labels and rectangles that the builders share.
 */
#include "app/DemoScene.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/AnimatorPoses.h"
#include "game/scene/GameSprites.h"
#include "game/track/EnemyController.h"

namespace App {
namespace {

using Engine::GameObject;
using Engine::MeshKind;
using Engine::Transform;
using Engine::World;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Takes colour channels from 0 to 255 but alpha from 0 to 1. The float divisor avoids integer
// division: 88 becomes about 0.345 instead of 0.
vec4 Rgb(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// The position is local to `parent`, so pieces nested under a model follow it when it moves.
GameObject& Make(World& world, const std::string& name, Transform* parent, vec3 at = vec3(0.0f)) {
  GameObject& go = world.CreateGameObject(name, parent);
  go.GetTransform().SetLocalPosition(at);
  return go;
}

// Adds a new renderer on every call, so one object may carry several meshes, as the boards do.
// `offset` shifts the mesh and leaves the object's origin alone: a box 0.52 high with a y offset
// of 0.26 stands on its origin.
Engine::MeshRenderer& Mesh(GameObject& go, MeshKind kind, vec3 size, vec4 colour,
                           vec3 offset = vec3(0.0f)) {
  auto& m = go.AddComponent<Engine::MeshRenderer>();
  m.mesh = kind;
  m.size = size;
  m.offset = offset;
  m.material.color = colour;
  return m;
}

// Gives the piece an object of its own so that it can be turned separately from its neighbours.
// Nothing is returned, so use Make and Mesh directly for a piece that must be reached later.
void Part(World& world, Transform* parent, MeshKind kind, vec3 at, vec3 size, vec4 colour,
          vec3 euler = vec3(0.0f)) {
  GameObject& go = Make(world, "Part", parent, at);
  go.GetTransform().SetLocalEulerAngles(euler);
  Mesh(go, kind, size, colour);
}

Engine::WorldText& Label(GameObject& go, const std::string& text, float size, vec4 colour) {
  auto& t = go.AddComponent<Engine::WorldText>();
  t.text = text;
  t.size = size;
  t.color = colour;
  return t;
}

// Moves the demo along: the hand sways, coins spin, enemies punch and flash, effects repeat.
class DemoMotion : public Engine::Component {
 public:
  // The builders fill these references while the scene is built. Update tests each one before use,
  // so a target that is not there is skipped and the rest keeps moving.
  Engine::Ref<Transform> hand;
  Engine::Ref<Engine::Animator> handAnimator;
  std::array<Engine::Ref<Engine::Animator>, 2> enemies{};
  std::array<Engine::Ref<Engine::MeshRenderer>, 2> enemySkins{};
  std::vector<Engine::Ref<Transform>> coins;
  Engine::Ref<Engine::ParticleSystem> burst;
  Engine::Ref<Engine::WorldText> counter;
  Engine::Ref<Transform> preview;

  void Update() override {
    const float t = static_cast<float>(Engine::Time::time());
    // Positions and angles come from the absolute time, not from steps added up, so they do not
    // drift with the frame rate. The hand swings 0.55 to either side about every 4.8 seconds. The
    // whole local position is overwritten, so an offset given to this object elsewhere would be
    // lost.
    if (Transform* h = hand.Get()) h->SetLocalPosition({0.55f * std::sin(t * 1.3f), 0.0f, 0.0f});
    for (auto& c : coins) {
      // The fixed 90 degrees stand the flat cylinder on its rim; 140 degrees a second make a full
      // turn in about 2.6 seconds.
      if (Transform* coin = c.Get()) coin->SetLocalEulerAngles({90.0f, t * 140.0f, 0.0f});
    }
    if (Transform* p = preview.Get()) p->SetLocalEulerAngles({0.0f, -70.0f + t * 40.0f, 0.0f});
    // Time is cut into beats of 1.2 seconds: at t = 3.0 the quotient is 2.5 and the beat is 2. The
    // block below runs once per change of beat, and a long frame that spans several beats triggers
    // only the latest.
    const int beat = static_cast<int>(t / 1.2f);
    if (beat != lastBeat_) {
      lastBeat_ = beat;
      for (auto& e : enemies) {
        if (auto* a = e.Get()) a->SetTrigger(beat % 2 == 0 ? "knock" : "idle");
      }
      // The hand reloads on beats 0, 3, 6 and so on and idles on the others, while the enemies
      // alternate on every beat.
      if (auto* a = handAnimator.Get()) a->SetTrigger(beat % 3 == 0 ? "Reload" : "Idle");
      if (auto* b = burst.Get()) b->Play();
      // The number runs from 40 on beat 0 to 99 on beat 59 and then starts again at 40.
      if (auto* c = counter.Get()) c->text = std::to_string(40 + beat % 60);
    }
    // The flash uses the time within the current beat, so it starts together with the triggers
    // above. `k` climbs from 0 to 1 in the first 0.1 seconds, falls back in the next 0.1 and stays
    // 0 for the rest. At 0.05 seconds it is 0.5, which gives 7.0 + 1.3 = 8.3.
    const float flash = std::fmod(t, 1.2f);
    for (auto& s : enemySkins) {
      if (auto* skin = s.Get()) {
        const float k = flash < 0.1f ? flash / 0.1f : (flash < 0.2f ? (0.2f - flash) / 0.1f : 0.0f);
        // The shader value and the rim are set from the same number and must change together, or
        // the two would disagree.
        skin->GetMaterial().SetFloat("_AdjustFresnel", 7.0f + 2.6f * k);
        skin->GetMaterial().rim = GamePlay::EnemyController::RimOf(7.0f + 2.6f * k);
      }
    }
  }

  void OnGUI() override {
    const float dt = Engine::Time::unscaledDeltaTime();
    // A running average that takes a tenth of each new reading: one frame at 30 after a steady 60
    // shows 57. A zero frame time counts as 0 to avoid dividing by it. Unscaled time keeps the
    // reading independent of the game's time scale.
    smoothed_ = smoothed_ * 0.9f + (dt > 0.0f ? 1.0f / dt : 0.0f) * 0.1f;
    Engine::Overlay::DrawLabel({12.0f, 12.0f, 300.0f, 40.0f},
                               fmt::format("FPS: {0}", static_cast<int>(std::lround(smoothed_))),
                               24);
  }

 private:
  // No beat is ever -1 from a clock that starts at zero, so the first Update already fires the
  // beat actions.
  int lastBeat_ = -1;
  // Starts at a plausible rate so that the label does not climb from zero in the first frames.
  float smoothed_ = 60.0f;
};

// A pistol in the shape of the model documents, for the icons and the preview when the game's
// own gun templates are not registered.
GameObject& BuildToyGun(World& world, Transform* parent) {
  // The outer object is left free for the caller's scale and rotation, as the preview uses it,
  // while the inner "Model" holds the parts at their fixed places.
  GameObject& gun = Make(world, "ToyGun", parent);
  GameObject& model = Make(world, "Model", &gun.GetTransform());
  Transform* m = &model.GetTransform();
  Part(world, m, MeshKind::Box, {0.0f, 0.03f, 0.03f}, {0.06f, 0.07f, 0.3f}, Rgb(60, 64, 80));
  Part(world, m, MeshKind::Box, {0.0f, -0.06f, -0.07f}, {0.055f, 0.14f, 0.075f}, Rgb(170, 100, 55),
       {-14.0f, 0.0f, 0.0f});
  Part(world, m, MeshKind::Cylinder, {0.0f, 0.035f, 0.2f}, {0.035f, 0.1f, 0.035f},
       Rgb(150, 155, 170), {90.0f, 0.0f, 0.0f});
  Part(world, m, MeshKind::Box, {0.0f, 0.075f, -0.08f}, {0.03f, 0.02f, 0.04f}, Rgb(255, 200, 40));
  Part(world, m, MeshKind::Box, {0.0f, -0.02f, 0.02f}, {0.03f, 0.05f, 0.05f}, Rgb(40, 44, 60));
  return gun;
}

// Walks the whole subtree, because the cameras here select what they draw by layer. Call it after
// the children exist; one added later is not reached.
void SetLayer(Transform& t, int layer) {
  t.GetGameObject().SetLayer(layer);
  for (Transform* child : t.Children())
    SetLayer(*child, layer);
}

void BuildTrack(World& world, Transform* root) {
  // Centred at z = 30 and 80 long, the road runs from -10 to 70, and its top lies at height 0,
  // where the other objects stand.
  GameObject& road = Make(world, "Road", root, {0.0f, -0.15f, 30.0f});
  Mesh(road, MeshKind::Box, {3.2f, 0.3f, 80.0f}, Rgb(88, 104, 140));
  for (float side : {-1.0f, 1.0f}) {
    GameObject& curb = Make(world, "Curb", root, {side * 1.72f, 0.0f, 30.0f});
    Mesh(curb, MeshKind::Box, {0.24f, 0.3f, 80.0f}, Rgb(245, 245, 250));
    for (int i = 0; i < 40; ++i) {
      // Forty stripes, one unit long and two apart, cover the curb from end to end. They are 0.01
      // wider and higher than the curb so that their faces do not coincide with it and flicker.
      GameObject& stripe = Make(world, "Stripe", root, {side * 1.72f, 0.0f, -10.0f + i * 2.0f});
      Mesh(stripe, MeshKind::Box, {0.25f, 0.31f, 1.0f}, Rgb(240, 70, 80));
    }
  }
  for (float lane : {-0.53f, 0.53f}) {
    for (int i = 0; i < 40; ++i) {
      // Lines at -0.53 and 0.53 split the 3.2 wide road into three nearly equal lanes. The small
      // lift keeps the dashes from fighting with the road surface.
      GameObject& dash = Make(world, "Lane", root, {lane, 0.005f, -10.0f + i * 2.0f});
      auto& m = Mesh(dash, MeshKind::Quad, {0.07f, 1.0f, 1.0f}, Rgb(235, 240, 255, 0.85f));
      m.castShadows = false;
    }
  }
}

GameObject& BuildHand(World& world, Transform* root, DemoMotion& motion) {
  GameObject& hand = Make(world, "Hand", root, {0.0f, 0.0f, 0.0f});
  motion.hand = hand.GetTransform();
  // The height of 0.45 belongs to this child, since Update resets the parent's height to 0 as it
  // sways. The animator also sits here, apart from the swaying transform.
  GameObject& model = Make(world, "HandModel", &hand.GetTransform(), {0.0f, 0.45f, 0.0f});
  auto& animator = model.AddComponent<Engine::Animator>();
  // These names must match the triggers DemoMotion sets, including their capitals; the enemies use
  // lower-case ones.
  animator.AddTransition("Reload", "Reload");
  animator.AddTransition("Idle", "Idle");
  animator.SetPose("Reload", AnimatorPoses::HandReload);
  motion.handAnimator = animator;
  Transform* m = &model.GetTransform();
  const vec4 skin = Rgb(255, 196, 160);
  Part(world, m, MeshKind::Box, {0, 0, 0}, {0.55f, 0.22f, 0.55f}, skin);
  for (int i = 0; i < 4; ++i) {
    Part(world, m, MeshKind::Capsule, {-0.2f + i * 0.135f, 0.0f, 0.38f}, {0.11f, 0.11f, 0.32f},
         skin, {90.0f, 0.0f, 0.0f});
  }
  Part(world, m, MeshKind::Capsule, {-0.34f, 0.0f, 0.08f}, {0.12f, 0.12f, 0.3f}, skin,
       {90.0f, -40.0f, 0.0f});
  Part(world, m, MeshKind::Cylinder, {0.0f, 0.0f, -0.4f}, {0.5f, 0.3f, 0.5f}, Rgb(60, 130, 255),
       {90.0f, 0.0f, 0.0f});
  // Five magazines in the slot colours.
  const std::array<vec4, 5> slots{Rgb(255, 90, 90), Rgb(255, 190, 40), Rgb(80, 210, 110),
                                  Rgb(70, 160, 255), Rgb(190, 110, 255)};
  // The loop count must match the size of `slots`. Steps of 0.25 with boxes 0.18 wide leave gaps
  // of 0.07.
  for (int i = 0; i < 5; ++i) {
    Part(world, m, MeshKind::Box, {-0.5f + i * 0.25f, 0.35f, -0.1f}, {0.18f, 0.42f, 0.1f},
         slots[static_cast<std::size_t>(i)]);
  }
  GameObject& counter = Make(world, "Counter", m, {0.0f, 0.85f, 0.0f});
  motion.counter = Label(counter, "42", 0.32f, vec4(1.0f));
  return hand;
}

// `slot` indexes the two-element arrays in DemoMotion, so it must be 0 or 1, and each enemy needs
// its own: a second one with the same slot would take over the reference and leave the first
// without motion.
void BuildEnemy(World& world, Transform* root, vec3 at, DemoMotion& motion, std::size_t slot) {
  GameObject& enemy = Make(world, "Enemy", root, at);
  // Turned to face the camera, so the eyes, placed at positive local z, look back down the track.
  enemy.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  auto& animator = enemy.AddComponent<Engine::Animator>();
  animator.AddTransition("knock", "knock");
  animator.AddTransition("idle", "idle");
  animator.SetPose("knock", AnimatorPoses::EnemyKnock);
  motion.enemies[slot] = animator;
  auto& body =
      Mesh(enemy, MeshKind::Capsule, {0.45f, 0.95f, 0.36f}, Rgb(110, 200, 90), {0.0f, 0.48f, 0.0f});
  // The same resting value Update uses between flashes, so the look does not jump on the first
  // frame.
  body.material.SetFloat("_AdjustFresnel", 7.0f);
  body.material.rim = GamePlay::EnemyController::RimOf(7.0f);
  motion.enemySkins[slot] = body;
  Part(world, &enemy.GetTransform(), MeshKind::Sphere, {0.0f, 1.12f, 0.0f}, vec3(0.34f),
       Rgb(130, 215, 100));
  for (float side : {-1.0f, 1.0f}) {
    Part(world, &enemy.GetTransform(), MeshKind::Sphere, {side * 0.08f, 1.16f, 0.15f}, vec3(0.08f),
         vec4(1.0f));
  }
  GameObject& hp = Make(world, "Health", &enemy.GetTransform(), {0.0f, 1.55f, 0.0f});
  Label(hp, "12", 0.26f, vec4(1.0f));
}

void BuildBoards(World& world, Transform* root, float z) {
  struct Board {
    float x;
    const char* text;
    vec4 colour;
  };
  for (const Board& b :
       {Board{-0.8f, "+5", Rgb(70, 220, 110, 0.55f)}, Board{0.8f, "-3", Rgb(250, 70, 80, 0.55f)}}) {
    // Each board is 1.45 wide and centred 0.8 from the middle, which leaves a gap of 0.15 between
    // the two and keeps both within the road.
    GameObject& board = Make(world, "Board", root, {b.x, 0.0f, z});
    Mesh(board, MeshKind::Box, {1.45f, 1.2f, 0.06f}, b.colour, {0.0f, 0.6f, 0.0f});
    Mesh(board, MeshKind::Box, {1.5f, 0.08f, 0.1f}, Rgb(255, 255, 255), {0.0f, 1.22f, 0.0f});
    // The panel's near face is at -0.03, so -0.05 puts the text just in front of it.
    GameObject& text = Make(world, "Value", &board.GetTransform(), {0.0f, 0.62f, -0.05f});
    Label(text, b.text, 0.42f, vec4(1.0f));
  }
}

void BuildWall(World& world, Transform* root, float z) {
  const std::array<vec4, 4> faces{Rgb(255, 120, 180), Rgb(90, 215, 120), Rgb(255, 210, 60),
                                  Rgb(250, 80, 80)};
  const std::array<int, 10> values{12, 25, 8, 40, 16, 30, 55, 20, 9, 70};
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 5; ++i) {
      GameObject& block = Make(world, "Block", root, {-1.2f + i * 0.6f, 0.0f, z + row * 1.2f});
      // Numbers the blocks 0 to 9 across both rows, so the row and column counts must fit
      // `values`. Row 1, column 2 gives 7: the value 20 and, with 7 % 4 = 3, the last colour.
      const std::size_t k = static_cast<std::size_t>(row * 5 + i);
      Mesh(block, MeshKind::Box, {0.52f, 0.52f, 0.52f}, faces[k % 4], {0.0f, 0.26f, 0.0f});
      GameObject& label = Make(world, "Health", &block.GetTransform(), {0.0f, 0.26f, -0.27f});
      Label(label, std::to_string(values[k]), 0.2f, vec4(1.0f));
    }
  }
}

// Both anchors share one point and the pivot is the centre, so `position` runs from that point of
// the parent to the middle of the rectangle. The money bar, anchored at the top centre with (260,
// -110), has its middle 260 to the right and 110 below the edge.
Engine::RectTransform& Rect(World& world, const std::string& name, Transform* parent, vec2 anchor,
                            vec2 position, vec2 size) {
  auto& r = world.CreateGameObjectWith<Engine::RectTransform>(name, parent);
  r.SetAnchors(anchor, anchor);
  r.SetPivot({0.5f, 0.5f});
  r.SetAnchoredPosition(position);
  r.SetSizeDelta(size);
  return r;
}

Engine::Text& UiText(Engine::RectTransform& r, const std::string& text, float size, vec4 colour,
                     bool bold = true) {
  auto& t = r.GetGameObject().AddComponent<Engine::Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(colour);
  t.SetBold(bold);
  return t;
}

// Where a sprite name contains a size, it equals the size passed to Rect, so change both together.
// Children are laid out against their parent rectangle, not the canvas.
void BuildUi(World& world) {
  auto& canvasRect = world.CreateGameObjectWith<Engine::RectTransform>("Canvas");
  canvasRect.GetGameObject().AddComponent<Engine::Canvas>();
  Transform* c = &canvasRect;

  auto& bar = Rect(world, "MoneyBar", c, {0.5f, 1.0f}, {260.0f, -110.0f}, {440.0f, 110.0f});
  bar.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Rounded/440x110/55");
  bar.GetGameObject().GetComponent<Engine::Image>()->SetColor(Rgb(20, 30, 60, 0.55f));
  auto& coin = Rect(world, "Coin", &bar, {0.0f, 0.5f}, {55.0f, 0.0f}, {120.0f, 120.0f});
  coin.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Coin");
  auto& money = Rect(world, "Money", &bar, {0.5f, 0.5f}, {40.0f, 0.0f}, {300.0f, 100.0f});
  UiText(money, "1,250", 64.0f, vec4(1.0f));

  auto& level = Rect(world, "Level", c, {0.5f, 1.0f}, {-250.0f, -110.0f}, {420.0f, 110.0f});
  level.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Rounded/420x110/55");
  level.GetGameObject().GetComponent<Engine::Image>()->SetColor(Rgb(20, 30, 60, 0.55f));
  auto& levelText = Rect(world, "LevelText", &level, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 100.0f});
  UiText(levelText, "LEVEL 3", 60.0f, vec4(1.0f));

  auto& progress = Rect(world, "Progress", c, {0.5f, 1.0f}, {0.0f, -250.0f}, {700.0f, 44.0f});
  progress.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Rounded/700x44/22");
  progress.GetGameObject().GetComponent<Engine::Image>()->SetColor(Rgb(20, 30, 60, 0.45f));
  // Anchored to the left edge with its centre at 215, the fill covers 5 to 425 of the bar's 700.
  // Another amount needs a new width and a new centre to keep the left margin of 5.
  auto& fill = Rect(world, "Fill", &progress, {0.0f, 0.5f}, {215.0f, 0.0f}, {420.0f, 32.0f});
  fill.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Rounded/420x32/16");
  fill.GetGameObject().GetComponent<Engine::Image>()->SetColor(Rgb(255, 210, 60));

  auto& play = Rect(world, "Play", c, {0.5f, 0.0f}, {0.0f, 330.0f}, {620.0f, 190.0f});
  play.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Button/green/620x190");
  play.GetGameObject().AddComponent<Engine::Button>();
  auto& playText = Rect(world, "Text", &play, {0.5f, 0.5f}, {0.0f, 8.0f}, {580.0f, 150.0f});
  UiText(playText, "TAP TO PLAY", 78.0f, vec4(1.0f));

  const std::array<const char*, 3> icons{"UI/Gear", "UI/Sound", "UI/Vibrate"};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    auto& b =
        Rect(world, "Icon", c, {1.0f, 1.0f}, {-100.0f, -260.0f - 150.0f * i}, {130.0f, 130.0f});
    b.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Button/blue/130x130");
    auto& icon = Rect(world, "Glyph", &b, {0.5f, 0.5f}, {0.0f, 5.0f}, {84.0f, 84.0f});
    icon.GetGameObject().AddComponent<Engine::Image>().SetSprite(icons[i]);
  }
  auto& shop = Rect(world, "Shop", c, {0.0f, 0.0f}, {150.0f, 620.0f}, {200.0f, 200.0f});
  shop.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Button/orange/200x200");
  auto& gun = Rect(world, "Gun", &shop, {0.5f, 0.5f}, {0.0f, 20.0f}, {170.0f, 170.0f});
  gun.GetGameObject().AddComponent<Engine::Image>().SetSprite("BoardIcon/Damage");
  auto& shopText = Rect(world, "Text", &shop, {0.5f, 0.0f}, {0.0f, 40.0f}, {190.0f, 60.0f});
  UiText(shopText, "SHOP", 44.0f, vec4(1.0f));
  auto& badge = Rect(world, "Badge", &shop, {1.0f, 1.0f}, {-15.0f, -15.0f}, {60.0f, 60.0f});
  badge.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Badge");

  // Gun cards as the shop shows them: unlocked icons and a locked silhouette.
  for (int i = 0; i < 3; ++i) {
    auto& card =
        Rect(world, "Card", c, {0.5f, 0.0f}, {-260.0f + 260.0f * i, 800.0f}, {230.0f, 230.0f});
    card.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Panel/230x230");
    auto& icon = Rect(world, "Icon", &card, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
    icon.GetGameObject().AddComponent<Engine::Image>().SetSprite(i == 2 ? "GunShadows/1/1"
                                                                        : "GunIcons/1/1");
    if (i == 2) {
      auto& lock = Rect(world, "Lock", &card, {1.0f, 1.0f}, {-40.0f, -40.0f}, {70.0f, 70.0f});
      lock.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Lock");
    }
  }
  // A clipped list (a scroll view's viewport) and a radial timer, half faded.
  auto& list = Rect(world, "List", c, {1.0f, 0.0f}, {-130.0f, 1120.0f}, {220.0f, 260.0f});
  list.GetGameObject().AddComponent<Engine::Image>().SetColor(Rgb(20, 30, 60, 0.4f));
  list.GetGameObject().AddComponent<Engine::RectMask>();
  for (int i = 0; i < 4; ++i) {
    auto& row =
        Rect(world, "Row", &list, {0.5f, 1.0f}, {0.0f, -60.0f - 100.0f * i}, {200.0f, 86.0f});
    row.GetGameObject().AddComponent<Engine::Image>().SetSprite("UI/Button/purple/200x86");
    auto& label = Rect(world, "Label", &row, {0.5f, 0.5f}, {0.0f, 4.0f}, {190.0f, 70.0f});
    UiText(label, fmt::format("Row {}", i + 1), 40.0f, vec4(1.0f));
  }
  auto& timer = Rect(world, "Timer", c, {0.0f, 0.0f}, {150.0f, 1100.0f}, {150.0f, 150.0f});
  timer.GetGameObject().AddComponent<Engine::CanvasGroup>().SetAlpha(0.6f);
  auto& dial = timer.GetGameObject().AddComponent<Engine::Image>();
  dial.SetSprite("UI/Circle");
  dial.SetColor(Rgb(255, 200, 50));
  // The fill method and amount below apply to the Filled type; 0.7 of a full circle shows 252
  // degrees.
  dial.SetType(Engine::ImageType::Filled);
  dial.SetFillMethod(Engine::FillMethod::Radial360);
  dial.SetFillAmount(0.7f);

  auto& hint = Rect(world, "Hint", c, {0.5f, 0.0f}, {0.0f, 560.0f}, {900.0f, 80.0f});
  UiText(hint, "Drag to steer, collect bullets and load your guns!", 40.0f,
         Rgb(255, 255, 255, 0.95f), false)
      .SetWrap(true);
}

}  // namespace

void BuildDemoScene(World& world) {
  // Comes before anything that refers to a sprite by name.
  GameSprites::Register(world.Resources());
  GameObject& root = Make(world, "Demo", nullptr);
  // The reference is held while many more objects and components are created, so it relies on
  // components staying at the same address.
  auto& motion = root.AddComponent<DemoMotion>();
  Transform* r = &root.GetTransform();

  GameObject& camera = Make(world, "Main Camera", nullptr, {0.0f, 4.4f, -5.2f});
  camera.SetTag("MainCamera");
  // From a height of 4.4 at this tilt the centre of the view meets the ground near z = 3.4, a
  // little before the boards at 4.
  camera.GetTransform().SetLocalEulerAngles({27.0f, 0.0f, 0.0f});
  auto& cam = camera.AddComponent<Engine::Camera>();
  cam.fieldOfView = 60.0f;
  cam.clearColor = Rgb(110, 190, 255);

  BuildTrack(world, r);
  BuildHand(world, r, motion);
  BuildBoards(world, r, 4.0f);
  BuildEnemy(world, r, {-0.6f, 0.0f, 8.0f}, motion, 0);
  BuildEnemy(world, r, {0.7f, 0.0f, 9.0f}, motion, 1);
  BuildWall(world, r, 13.0f);

  for (int i = 0; i < 5; ++i) {
    GameObject& coin = Make(world, "Coin", r, {-1.0f + i * 0.5f, 0.45f, 6.0f});
    Mesh(coin, MeshKind::Cylinder, {0.34f, 0.06f, 0.34f}, Rgb(255, 205, 40));
    // Only the position is set here, because Update replaces the rotation of each coin in this
    // list.
    motion.coins.emplace_back(coin.GetTransform());
  }
  for (int i = 0; i < 6; ++i) {
    GameObject& bullet =
        // NOLINTNEXTLINE(bugprone-integer-division): three bullets a row
        Make(world, "Bullet", r, {0.5f + (i % 3) * 0.2f, 0.12f, 2.2f + (i / 3) * 0.3f});
    Mesh(bullet, MeshKind::Capsule, {0.1f, 0.26f, 0.1f}, Rgb(250, 185, 60));
  }

  GameObject& confetti = Make(world, "Confetti", r, {0.0f, 0.3f, 11.0f});
  auto& ps = confetti.AddComponent<Engine::ParticleSystem>();
  ps.shape = Engine::ParticleShape::Confetti;
  ps.loop = true;
  ps.duration = 0.8f;
  ps.startLifetime = 1.6f;
  ps.startSpeed = 6.0f;
  ps.startSize = 0.22f;
  ps.burstCount = 40;
  ps.playOnAwake = true;

  // Unlike the confetti and the smoke, this effect is not set to loop or play on awake; DemoMotion
  // plays it on each beat.
  GameObject& sparks = Make(world, "Sparks", r, {0.0f, 0.5f, 12.6f});
  auto& burst = sparks.AddComponent<Engine::ParticleSystem>();
  burst.shape = Engine::ParticleShape::Burst;
  burst.startColor = Rgb(255, 230, 120);
  burst.endColor = Rgb(255, 120, 40, 0.0f);
  burst.startSize = 0.16f;
  burst.startSpeed = 3.5f;
  burst.burstCount = 24;
  motion.burst = burst;

  GameObject& smoke = Make(world, "Smoke", r, {-0.6f, 0.6f, 8.2f});
  auto& puff = smoke.AddComponent<Engine::ParticleSystem>();
  puff.shape = Engine::ParticleShape::Sphere;
  puff.loop = true;
  puff.rate = 8.0f;
  // With no burst, the smoke comes only from the steady rate: 8 a second living 1.2 seconds keeps
  // about ten in the air. The negative gravity lets them rise, and the end colour fades them out.
  puff.burstCount = 0;
  puff.gravity = -0.4f;
  puff.startLifetime = 1.2f;
  puff.startSpeed = 0.6f;
  puff.startSize = 0.3f;
  puff.startColor = Rgb(255, 255, 255, 0.55f);
  puff.endColor = Rgb(255, 255, 255, 0.0f);
  puff.playOnAwake = true;

  // The shop's preview: a model on its own layer, drawn by a camera of depth 1 into one corner.
  if (!world.Resources().HasTemplate("GunModels/1/1")) {
    world.Resources().RegisterTemplate(
        "GunModels/1/1",
        [](World& w, Transform* parent) -> GameObject& { return BuildToyGun(w, parent); });
  }
  const int shopLayer = Engine::LayerMask::NameToLayer("ShopGunModel");
  // The layer number is used as a shift count, so it must be a valid bit index. The main camera
  // gives up this layer and the shop camera draws nothing else, so neither shows the other's
  // objects.
  cam.cullingMask &= ~(1u << shopLayer);
  GameObject& stage = Make(world, "ShopStage", nullptr, {100.0f, 5.0f, 5.0f});
  GameObject& preview = BuildToyGun(world, &stage.GetTransform());
  preview.GetTransform().SetLocalScale(glm::vec3(4.0f));
  preview.GetTransform().SetLocalEulerAngles({0.0f, -70.0f, 0.0f});
  // Runs after the gun is built so that all its parts receive the layer.
  SetLayer(stage.GetTransform(), shopLayer);
  GameObject& shopCam = Make(world, "ShopCamera", nullptr, {100.0f, 5.1f, 0.5f});
  auto& preview3d = shopCam.AddComponent<Engine::Camera>();
  // The higher depth draws this camera after the main one. Clearing only depth keeps the picture
  // already drawn around the gun while stopping the track's depth values from hiding it.
  preview3d.depth = 1.0f;
  preview3d.clearDepthOnly = true;
  preview3d.cullingMask = 1u << shopLayer;
  preview3d.fieldOfView = 24.0f;
  preview3d.viewport = {0.05f, 0.5f, 0.45f, 0.22f};
  motion.preview = preview.GetTransform();

  BuildUi(world);
}

}  // namespace App
