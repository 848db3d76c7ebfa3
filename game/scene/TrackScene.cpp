/*
 * Turns the track's authored documents and hard-coded measurements into game objects.
 * RegisterTrackTemplates runs first: it registers named builders for bullets, signs, enemies,
 * boards and the helicopter, and stores the parsed wall and enemy levels as data. BuildTrack then
 * makes the road, sandbag, finish line, wall and pools, taking the wall's blocks from that stored
 * data. The two halves meet only through names: the pools hold template names, and an enemy level
 * instantiates its rows' contents by name, so a name registered here must match the one asked for
 * later. Small helpers (Make, AddMesh, AddCollider and the like) sit under all the builders.
 */
#include "game/scene/TrackScene.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldSprite.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "game/data/CONFIG.h"
#include "game/run/FlyingBullet.h"
#include "game/scene/AnimatorPoses.h"
#include "game/scene/TrackDocuments.h"
#include "game/track/ApacheModel.h"
#include "game/track/BlockModel.h"
#include "game/track/BoardModel.h"
#include "game/track/BulletSignBoardModel.h"
#include "game/track/EndRaceModel.h"
#include "game/track/EnemyBodyModel.h"
#include "game/track/EnemyController.h"
#include "game/track/EnemyModelDocument.h"
#include "game/track/EnemyMoneyModel.h"
#include "game/track/FreeBulletModel.h"
#include "game/track/FreeBulletsController.h"
#include "game/track/MapController.h"
#include "game/track/ObjectPoolingController.h"
#include "game/track/ReloadZoneSignModel.h"
#include "game/ui/DoubleVFXController.h"
#include "game/ui/SingleVFXController.h"
#include "game/ui/TripleVFXController.h"

namespace GamePlay {
namespace {

using Engine::GameObject;
using Engine::MeshKind;
using Engine::Transform;
using Engine::World;

// Scene layout, in track units (the hand starts at the map's origin and runs along +z).
/// The whole track is this wide; the hand's body stays within +-0.65.
constexpr float TRACK_WIDTH = 2.6f;
/// The reload sign, the sandbag wall and the gun row's place, local to the sandbag's object. The
/// row stands far enough beyond the sign that, once the camera has moved on to the shooting view,
/// the loaded guns sit in the lower fifth of the screen rather than under its bottom edge; the
/// wall stands between the sign and the row, so that the guns, riding at road height, never run
/// through it.
constexpr float RELOAD_SIGN_Z = -1.5f;
constexpr float SANDBAG_WALL_Z = -1.25f;
/// Low enough that the loading close-ups look over it at the whole row.
constexpr float SANDBAG_HEIGHT = 0.22f;
constexpr float GUN_ROW_Z = -0.45f;
/// The wall starts this far beyond the finish line.
constexpr float WALL_Z = 2.0f;
/// Blocks of a line stand at these x.
constexpr std::array<float, 3> BLOCK_X = {-0.55f, 0.0f, 0.55f};
/// Pools wait out of sight below the track.
constexpr glm::vec3 POOLS_POSITION{0.0f, -50.0f, 0.0f};

// Collider sizes. A fired bullet moves 4.5 units a second: up to 0.15 between two physics steps
// at 60 frames a second. A bullet's length plus the thinnest target's depth (0.2 + 0.2) stays
// well above that, so no bullet passes a target unseen.
constexpr glm::vec3 FLYING_BULLET_COLLIDER{0.1f, 0.1f, 0.2f};
// Serves both as the layer number and as the bit position cleared in a bullet's own mask, so it
// has to stay below the bit width of an unsigned int.
constexpr int FLYING_BULLET_LAYER = 1;
constexpr glm::vec3 BLOCK_COLLIDER{0.52f, 1.0f, 0.5f};
constexpr glm::vec3 ENEMY_COLLIDER{0.5f, 1.2f, 0.4f};
constexpr glm::vec3 MONEY_COLLIDER{0.5f, 0.6f, 0.5f};
constexpr glm::vec3 UPGRADE_BOARD_COLLIDER{0.7f, 1.1f, 0.25f};
// As wide as the track, so a bullet flying at any x within it meets the helicopter.
constexpr glm::vec3 APACHE_COLLIDER{TRACK_WIDTH, 1.6f, 1.0f};
constexpr glm::vec3 SIGN_BOARD_COLLIDER{0.8f, 1.0f, 0.2f};
constexpr glm::vec3 GROUP_COLLIDER{0.5f, 0.6f, 0.5f};
// Shared by the reload sign and the finish line. It spans the whole track so that neither can be
// passed at the side.
constexpr glm::vec3 LINE_COLLIDER{TRACK_WIDTH, 1.5f, 0.3f};

/// Enemies and the helicopter face the guns: their models look along +z, the guns come from -z.
constexpr glm::vec3 ENEMY_FACING{0.0f, 180.0f, 0.0f};

constexpr glm::vec4 BULLET_BRASS{0.85f, 0.68f, 0.25f, 1.0f};
// Indexed by gun slot in BuildFlyingBullet. Each slot that gets a template needs an entry here:
// one left out of a longer array would be all zeros and so fully transparent.
constexpr std::array<glm::vec4, CONFIG::AMOUNT_GUN_TYPES> SLOT_BULLET_COLOUR = {
    glm::vec4{1.0f, 0.8f, 0.3f, 1.0f}, glm::vec4{0.4f, 0.9f, 1.0f, 1.0f},
    glm::vec4{0.6f, 1.0f, 0.4f, 1.0f}, glm::vec4{1.0f, 0.45f, 0.3f, 1.0f},
    glm::vec4{0.9f, 0.5f, 1.0f, 1.0f}};
// Indexed in two ways: by face in the order pink, green, yellow, red, and by the numeric value of
// BlockType for the effects. Reordering either the enum or this table gives a block effects of the
// wrong colour.
constexpr std::array<glm::vec4, 4> BLOCK_COLOUR = {
    glm::vec4{1.0f, 0.45f, 0.72f, 1.0f}, glm::vec4{0.35f, 0.85f, 0.4f, 1.0f},
    glm::vec4{1.0f, 0.85f, 0.2f, 1.0f}, glm::vec4{0.9f, 0.2f, 0.2f, 1.0f}};

// Creates an object under `parent` and places it relative to that parent. Callers keep using the
// returned reference while they create children and further objects, so they depend on existing
// objects staying where they are in memory.
GameObject& Make(World& world, const std::string& name, Transform* parent,
                 glm::vec3 localPosition = glm::vec3(0.0f)) {
  GameObject& go = world.CreateGameObject(name, parent);
  go.GetTransform().SetLocalPosition(localPosition);
  return go;
}

// `offset` shifts only the drawn mesh and leaves the object's own origin alone, so children and
// colliders are still measured from that origin. The returned reference lets callers adjust a
// single setting afterwards, such as castShadows.
Engine::MeshRenderer& AddMesh(GameObject& go, MeshKind kind, glm::vec3 size, glm::vec4 colour,
                              glm::vec3 offset = glm::vec3(0.0f)) {
  auto& mesh = go.AddComponent<Engine::MeshRenderer>();
  mesh.mesh = kind;
  mesh.size = size;
  mesh.offset = offset;
  mesh.material.color = colour;
  return mesh;
}

// Each collider made here is a trigger, meant to notice an overlap rather than to hold the hand or
// a bullet back.
Engine::BoxCollider& AddCollider(GameObject& go, glm::vec3 size, glm::vec3 center) {
  auto& col = go.AddComponent<Engine::BoxCollider>();
  col.SetSize(size);
  col.SetCenter(center);
  col.SetIsTrigger(true);
  return col;
}

Engine::WorldText& AddText(GameObject& go, const std::string& text, float size,
                           glm::vec4 colour = glm::vec4(1.0f)) {
  auto& label = go.AddComponent<Engine::WorldText>();
  label.text = text;
  label.size = size;
  label.color = colour;
  return label;
}

// The end colour repeats the start's red, green and blue with alpha 0, so particles fade out in
// their own colour instead of vanishing at once. The defaults give a single burst; the upgrade
// boards pass `loop` as true for an effect that keeps running.
Engine::ParticleSystem& AddParticles(World& world, const std::string& name, Transform* parent,
                                     glm::vec4 colour, Engine::ParticleShape shape, int burst = 20,
                                     bool loop = false) {
  GameObject& go = Make(world, name, parent);
  auto& ps = go.AddComponent<Engine::ParticleSystem>();
  ps.startColor = colour;
  ps.endColor = glm::vec4(colour.r, colour.g, colour.b, 0.0f);
  ps.shape = shape;
  ps.burstCount = burst;
  ps.loop = loop;
  ps.duration = 0.6f;
  return ps;
}

// Builds three particle systems as children of one object and switches that object off last, once
// all are linked. Nothing shows until the object is made active again, and one switch covers all
// three.
CoreUI::TripleVFXController& AddTripleVFX(World& world, const std::string& name, Transform* parent,
                                          glm::vec3 at, glm::vec4 a, glm::vec4 b, glm::vec4 c) {
  GameObject& go = Make(world, name, parent, at);
  auto& vfx = go.AddComponent<CoreUI::TripleVFXController>();
  vfx.ps1 = AddParticles(world, "Sparks", &go.GetTransform(), a, Engine::ParticleShape::Burst, 14);
  vfx.ps2 = AddParticles(world, "Smoke", &go.GetTransform(), b, Engine::ParticleShape::Sphere, 8);
  vfx.ps3 = AddParticles(world, "Flash", &go.GetTransform(), c, Engine::ParticleShape::Burst, 4);
  go.SetActive(false);
  return vfx;
}

// --- Pooled templates ---------------------------------------------------------------------

GameObject& BuildSingleBullet(World& world, Transform* parent) {
  GameObject& go = Make(world, "SingleBullet", parent);
  go.AddComponent<FreeBulletModel>();
  AddMesh(go, MeshKind::Capsule, {0.06f, 0.16f, 0.06f}, BULLET_BRASS);
  return go;
}

GameObject& BuildSignBoard(World& world, Transform* parent) {
  GameObject& go = Make(world, "SignBoard", parent);
  auto& sign = go.AddComponent<BulletSignBoardModel>();
  AddCollider(go, SIGN_BOARD_COLLIDER, {0.0f, 0.5f, 0.0f});
  GameObject& panel = Make(world, "Panel", &go.GetTransform());
  AddMesh(panel, MeshKind::Box, {0.8f, 0.9f, 0.04f}, {0.2f, 0.55f, 1.0f, 0.55f}, {0, 0.5f, 0});
  // The panel is 0.04 thick, so its near face lies at z = -0.02. Placing the text at -0.03 keeps
  // it 0.01 in front, on the side the guns come from.
  GameObject& label = Make(world, "Label", &go.GetTransform(), {0.0f, 0.55f, -0.03f});
  sign.myTxt = AddText(label, "+0", 0.3f);
  return go;
}

/// A group of `size` loose bullets standing in a tight cluster.
GameObject& BuildFreeBullets(World& world, Transform* parent, int size) {
  GameObject& go = Make(world, "FreeBullets" + std::to_string(size), parent);
  auto& group = go.AddComponent<FreeBulletsController>();
  AddCollider(go, GROUP_COLLIDER, {0.0f, 0.3f, 0.0f});
  constexpr float SPACING = 0.1f;
  // Up to three bullets stand in one row; larger groups split into two, with the odd bullet in the
  // front row. A size of 5 gives perRow = 3 and rows of 3 and 2; a size of 4 gives 2 and 2. With a
  // size of 0 the loop never runs, so the division by perRow is never reached.
  const int perRow = size <= 3 ? size : (size + 1) / 2;
  for (int i = 0; i < size; ++i) {
    const int row = i / perRow;
    const int column = i % perRow;
    // The last row may be short, and counting its real length keeps it centred. For size 5, row 1
    // holds min(3, 5 - 3) = 2 bullets, which land at x = -0.05 and 0.05 instead of lining up with
    // the left end of the row in front.
    const int inRow = std::min(perRow, size - row * perRow);
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * SPACING;
    GameObject& bullet = Make(world, "Bullet" + std::to_string(i), &go.GetTransform(),
                              {x, 0.1f, static_cast<float>(row) * SPACING});
    group.bullets.emplace_back(bullet.AddComponent<FreeBulletModel>());
    AddMesh(bullet, MeshKind::Capsule, {0.06f, 0.16f, 0.06f}, BULLET_BRASS);
  }
  return go;
}

GameObject& BuildFlyingBullet(World& world, Transform* parent, int slot) {
  GameObject& go = Make(world, "FlyingBullet" + std::to_string(slot), parent);
  go.SetTag("FlyingBullet");
  go.AddComponent<FlyingBullet>().type = slot;
  go.AddComponent<Engine::MovingBody>();
  // Bullets never touch bullets: they sit on a collision layer that does not meet itself.
  auto& collider = AddCollider(go, FLYING_BULLET_COLLIDER, glm::vec3(0.0f));
  collider.SetCollisionLayer(FLYING_BULLET_LAYER);
  // With layer 1 the shift gives 2, and its complement has every bit set but that one, so a bullet
  // can still meet colliders on all other layers.
  collider.SetCollisionMask(~(1u << FLYING_BULLET_LAYER));
  AddMesh(go, MeshKind::Capsule, {0.05f, 0.05f, 0.14f}, SLOT_BULLET_COLOUR[slot]);
  return go;
}

// --- Enemy-block templates ----------------------------------------------------------------

// The parts of `limb` drawn by `go`, placed from `origin`: parts without a turn are drawn by
// `go` itself, the others by a child each. Their meshes are appended to `meshes`.
void AddParts(World& world, GameObject& go, const EnemyModelDocument::Limb& limb, glm::vec3 origin,
              std::vector<Engine::MeshRenderer*>& meshes) {
  // Meshes are appended in the order of the limb's parts. BuildEnemy relies on this when it picks
  // the first one as the skin.
  for (std::size_t k = 0; k < limb.parts.size(); ++k) {
    const EnemyModelDocument::Part& part = limb.parts[k];
    GameObject* holder = &go;
    glm::vec3 offset = origin + part.offset;
    // One object has a single rotation, so a turned part needs a holder of its own. The holder is
    // placed at the part's offset and turns about that point; the mesh offset is then set to zero,
    // or the part would be shifted a second time, along the turned axes.
    if (part.rotation != glm::vec3(0.0f)) {
      holder = &Make(world, "Part" + std::to_string(k), &go.GetTransform(), offset);
      holder->GetTransform().SetLocalEulerAngles(part.rotation);
      offset = glm::vec3(0.0f);
    }
    meshes.push_back(&AddMesh(*holder, part.mesh, part.size, part.color, offset));
  }
}

// One limb of a model, an object of its own at its pivot.
GameObject& BuildLimb(World& world, Transform* parent, const char* name,
                      const EnemyModelDocument::Limb& limb,
                      std::vector<Engine::MeshRenderer*>& meshes) {
  // The object already stands at the pivot, so its parts are laid out from zero. Turning the
  // object later swings them about that joint.
  GameObject& go = Make(world, name, parent, limb.pivot);
  AddParts(world, go, limb, glm::vec3(0.0f), meshes);
  return go;
}

using LimbPose = glm::mat4 (*)(float side, float stateSeconds);

// Gives `animator` the pose of `state` for a limb of `side`.
void SetLimbPose(Engine::Animator& animator, const char* state, LimbPose pose, float side) {
  // The lambda copies the function pointer and the side, so it stays valid after this call
  // returns. It also fixes the side, leaving a function of time alone, which is what the animator
  // takes.
  animator.SetPose(state, [pose, side](float t) { return pose(side, t); });
}

// The figure's limbs move with its animator, each limb in its own way.
void AnimateLimb(GameObject& limb, Engine::Animator& figure, int name) {
  using Doc = EnemyModelDocument;
  // A limb's animator gets poses but no transitions of its own; it follows the figure's. The state
  // names used here must therefore match those BuildEnemy sets up: Idle, Knock and Fall.
  auto& animator = limb.AddComponent<Engine::Animator>();
  animator.follows = figure;
  const bool left = name == Doc::LEFT_ARM || name == Doc::LEFT_LEG;
  // Mirrors one pose function for both sides: -1 for the left arm and leg, 1 for the rest. The
  // head gets 1 as well, but its poses do not take a side.
  const float side = left ? -1.0f : 1.0f;
  switch (name) {
    case Doc::HEAD:
      animator.SetPose("Idle", AnimatorPoses::EnemyHeadIdle);
      animator.SetPose("Knock", AnimatorPoses::EnemyHeadKnock);
      break;
    case Doc::LEFT_ARM:
    case Doc::RIGHT_ARM:
      SetLimbPose(animator, "Idle", AnimatorPoses::EnemyArmIdle, side);
      SetLimbPose(animator, "Knock", AnimatorPoses::EnemyArmKnock, side);
      SetLimbPose(animator, "Fall", AnimatorPoses::EnemyArmFall, side);
      break;
    // What remains here is the legs, since BuildEnemy starts its limb loop after the torso. Legs
    // have no Idle pose and the head has no Fall pose; in those states they are given no movement
    // of their own.
    default:
      SetLimbPose(animator, "Knock", AnimatorPoses::EnemyLegKnock, side);
      SetLimbPose(animator, "Fall", AnimatorPoses::EnemyLegFall, side);
      break;
  }
}

// Builds one enemy with its controller on the root and everything else in children: collider,
// figure, money drop, health text and effects. BuildEnemyLevel looks the controller up on the
// root, so it has to stay there.
GameObject& BuildEnemy(World& world, Transform* parent, const EnemyModelDocument& models) {
  GameObject& go = Make(world, "Enemy", parent);
  auto& enemy = go.AddComponent<EnemyController>();
  Transform* root = &go.GetTransform();

  GameObject& body = Make(world, "Body", root);
  auto& bodyModel = body.AddComponent<EnemyBodyModel>();
  // The collider sits on the child while the enemy's state sits on the root, so the two are linked
  // both ways: the body can reach its controller and the controller its body. The money drop below
  // is wired in the same fashion.
  bodyModel.controller = enemy;
  enemy.body = bodyModel;
  AddCollider(body, ENEMY_COLLIDER, {0.0f, 0.6f, 0.0f});

  // The figure faces the guns as the body does.
  GameObject& figure = Make(world, "Figure", root);
  figure.GetTransform().SetLocalEulerAngles(ENEMY_FACING);
  enemy.figure = figure;
  auto& anim = figure.AddComponent<Engine::Animator>();
  // The arguments are trigger, target state and source state. A knock is accepted from Idle and
  // also during a Knock, so a second punch can restart the first, but it has no entry from Fall.
  // "die" names no source state, so it is not tied to one.
  anim.AddTransition("knock", "Knock", "Idle");
  anim.AddTransition("knock", "Knock", "Knock");
  // A fallen enemy stays down: "idle" only ends a punch.
  anim.AddTransition("idle", "Idle", "Knock");
  anim.AddTransition("die", "Fall");
  anim.SetPose("Idle", AnimatorPoses::EnemyIdle);
  anim.SetPose("Knock", AnimatorPoses::EnemyKnock);
  anim.SetPose("Fall", AnimatorPoses::EnemyFall);
  enemy.myAnim = anim;
  // The torso moves only with the whole figure: the figure's own object draws it.
  std::vector<Engine::MeshRenderer*> meshes;
  const EnemyModelDocument::Limb& torso = models.enemy[EnemyModelDocument::TORSO];
  // The torso has no object of its own, so its pivot is passed as the origin to put its parts
  // where a limb object would have stood. This call must come before the limbs: the loop further
  // down takes the first collected mesh as the skin, and that has to be one of the torso's.
  AddParts(world, figure, torso, torso.pivot, meshes);
  // Starting at TORSO + 1 leaves out the torso, already drawn above. This needs TORSO to be the
  // lowest index, because a limb numbered before it would never be built.
  for (int k = EnemyModelDocument::TORSO + 1; k < EnemyModelDocument::LIMBS; ++k) {
    const auto limb = static_cast<std::size_t>(k);
    GameObject& part = BuildLimb(world, &figure.GetTransform(),
                                 EnemyModelDocument::LIMB_NAMES[limb], models.enemy[limb], meshes);
    AnimateLimb(part, anim, k);
  }
  // Every mesh starts with the same resting rim, but only the first becomes mySkin and carries the
  // "_AdjustFresnel" value; setting mySkin sends all later meshes to figureSkin. If the model
  // document was refused there are no meshes, and both stay unset.
  for (Engine::MeshRenderer* mesh : meshes) {
    mesh->material.rim = EnemyController::RimOf(EnemyController::FRESNEL_REST);
    // The torso's first mesh is the skin that carries the flash's value.
    if (!enemy.mySkin) {
      mesh->material.name = "EnemySkin";
      mesh->material.SetFloat("_AdjustFresnel", EnemyController::FRESNEL_REST);
      enemy.mySkin = *mesh;
    } else {
      enemy.figureSkin.emplace_back(*mesh);
    }
  }

  GameObject& drop = Make(world, "Money", root);
  auto& moneyModel = drop.AddComponent<EnemyMoneyModel>();
  moneyModel.controller = enemy;
  enemy.money = moneyModel;
  AddCollider(drop, MONEY_COLLIDER, {0.0f, 0.3f, 0.0f});
  AddMesh(drop, MeshKind::Cylinder, {0.35f, 0.08f, 0.35f}, {1.0f, 0.82f, 0.1f, 1.0f},
          {0.0f, 0.2f, 0.0f});
  // Hidden only after its model and collider are in place, so a standing enemy shows no coin.
  drop.SetActive(false);

  GameObject& canvas = Make(world, "Canvas", root, {0.0f, 1.45f, 0.0f});
  enemy.canvasGO = canvas;
  // The health is not known yet: BuildEnemyLevel writes myHeal after this template has been
  // instantiated, so the text starts at 0.
  enemy.healTxt = AddText(canvas, "0", 0.25f);

  GameObject& moneyVfx = Make(world, "MoneyVFX", root, {0.0f, 0.4f, 0.0f});
  auto& single = moneyVfx.AddComponent<CoreUI::SingleVFXController>();
  // Gold coins, not confetti: the burst plays close to the camera as the guns pass the enemy.
  Engine::ParticleSystem& coins =
      AddParticles(world, "Coins", &moneyVfx.GetTransform(), {1.0f, 0.85f, 0.2f, 1.0f},
                   Engine::ParticleShape::Burst, 16);
  coins.startSize = 0.12f;
  coins.startSpeed = 3.0f;
  single.ps = coins;
  moneyVfx.SetActive(false);
  enemy.moneyVFX = single;

  enemy.hitVFX = AddTripleVFX(world, "HitVFX", root, {0.0f, 0.6f, -0.2f}, {1, 1, 0.6f, 1},
                              {0.5f, 0.9f, 0.3f, 1}, {1, 1, 1, 1});

  GameObject& deadVfx = Make(world, "DeadVFX", root, {0.0f, 0.5f, 0.0f});
  auto& dbl = deadVfx.AddComponent<CoreUI::DoubleVFXController>();
  dbl.ps1 = AddParticles(world, "Burst", &deadVfx.GetTransform(), {0.5f, 0.9f, 0.3f, 1.0f},
                         Engine::ParticleShape::Sphere, 30);
  dbl.ps2 = AddParticles(world, "Smoke", &deadVfx.GetTransform(), {0.6f, 0.6f, 0.6f, 1.0f},
                         Engine::ParticleShape::Cone, 12);
  deadVfx.SetActive(false);
  enemy.deadVFX = dbl;
  return go;
}

// The template is built before its type and value are known; BuildEnemyLevel sets both on the
// finished board. For that reason it holds a green and a red panel in the same place, each with
// its own looping effect, and BoardModel gets links to all four so that one colour can be shown.
GameObject& BuildUpgradeBoard(World& world, Transform* parent) {
  GameObject& go = Make(world, "UpgradeBoard", parent);
  auto& board = go.AddComponent<BoardModel>();
  Transform* root = &go.GetTransform();
  AddCollider(go, UPGRADE_BOARD_COLLIDER, {0.0f, 0.55f, 0.0f});

  GameObject& green = Make(world, "Green", root);
  AddMesh(green, MeshKind::Box, {0.7f, 1.0f, 0.05f}, {0.25f, 0.85f, 0.35f, 0.6f},
          {0.0f, 0.55f, 0.0f});
  board.greenGO = green;
  GameObject& red = Make(world, "Red", root);
  AddMesh(red, MeshKind::Box, {0.7f, 1.0f, 0.05f}, {0.95f, 0.2f, 0.2f, 0.6f}, {0.0f, 0.55f, 0.0f});
  board.redGO = red;
  board.greenVFX = AddParticles(world, "GreenVFX", root, {0.3f, 1.0f, 0.4f, 1.0f},
                                Engine::ParticleShape::Cone, 6, true)
                       .GetGameObject();
  board.redVFX = AddParticles(world, "RedVFX", root, {1.0f, 0.3f, 0.3f, 1.0f},
                              Engine::ParticleShape::Cone, 6, true)
                     .GetGameObject();

  // Top to bottom on the face: what it raises, its icon, its value.
  GameObject& label = Make(world, "Label", root, {0.0f, 0.93f, -0.04f});
  // The panels are 0.05 deep, so their near face is at z = -0.025; at -0.04 the label, icon and
  // value all sit 0.015 in front of it. The texts given here are only starting texts.
  board.label = AddText(label, "DAMAGE", 0.12f);
  GameObject& icon = Make(world, "Icon", root, {0.0f, 0.7f, -0.04f});
  auto& iconImage = icon.AddComponent<Engine::WorldSprite>();
  iconImage.size = glm::vec2(0.26f);
  board.iconImage = iconImage;
  GameObject& value = Make(world, "Value", root, {0.0f, 0.36f, -0.04f});
  board.valueTxt = AddText(value, "+0", 0.28f);
  board.hitVFX = AddTripleVFX(world, "HitVFX", root, {0.0f, 0.55f, -0.1f}, {1, 1, 0.7f, 1},
                              {0.7f, 0.9f, 1, 1}, {1, 1, 1, 1});
  return go;
}

GameObject& BuildApache(World& world, Transform* parent,
                        const EnemyModelDocument::Helicopter& model) {
  GameObject& go = Make(world, "Apache", parent);
  auto& apache = go.AddComponent<ApacheModel>();
  Transform* root = &go.GetTransform();
  AddCollider(go, APACHE_COLLIDER, {0.0f, 0.8f, 0.0f});
  // Nose towards the guns.
  GameObject& body = Make(world, "Model", root);
  body.GetTransform().SetLocalEulerAngles(ENEMY_FACING);
  std::vector<Engine::MeshRenderer*> meshes;
  // The hull is drawn by the body object with its pivot as the origin, as an enemy's torso is. The
  // two rotors become objects of their own at their pivots, so that each can spin without turning
  // the hull.
  AddParts(world, body, model.hull, model.hull.pivot, meshes);
  apache.rotor =
      BuildLimb(world, &body.GetTransform(), "Rotor", model.rotor, meshes).GetTransform();
  apache.tailRotor =
      BuildLimb(world, &body.GetTransform(), "TailRotor", model.tailRotor, meshes).GetTransform();
  apache.rotorSpeed = model.rotorSpeed;
  return go;
}

/// "EnemyLevels/<n>": a root whose first child holds the rows, 3 apart from z = 0, each row's
/// first child being its enemy, upgrade board or helicopter.
GameObject& BuildEnemyLevel(World& world, Transform* parent, int number,
                            const EnemyLevelDocument& doc) {
  GameObject& go = Make(world, "EnemyLevel" + std::to_string(number), parent);
  GameObject& rows = Make(world, "Rows", &go.GetTransform());
  // Each row gets its place from its index alone, so row 4 stands at z = 12. A row whose content
  // could not be instantiated stays in the level as an empty object, and the rows behind it keep
  // their distance.
  for (std::size_t r = 0; r < doc.rows.size(); ++r) {
    const EnemyRowData& data = doc.rows[r];
    GameObject& row =
        Make(world, "Row" + std::to_string(r), &rows.GetTransform(),
             {0.0f, 0.0f, static_cast<float>(r) * MapController::DISTANCE_ENEMY_LINE});
    GameObject* content = nullptr;
    switch (data.kind) {
      case EnemyRowData::Kind::Enemy:
        content = Engine::Resources::Instantiate(TrackScene::ENEMY, &row.GetTransform());
        if (content) {
          // The result is used without a null check, which holds as long as the ENEMY template
          // puts an EnemyController on its root object. The board case below depends on BoardModel
          // in the same way.
          auto* enemy = content->GetComponent<EnemyController>();
          enemy->myHeal = data.health;
          enemy->myMoney = data.money;
        }
        break;
      case EnemyRowData::Kind::Board:
        content = Engine::Resources::Instantiate(TrackScene::UPGRADE_BOARD, &row.GetTransform());
        if (content) {
          auto* board = content->GetComponent<BoardModel>();
          board->myType = data.boardType;
          board->myValue = data.value;
        }
        break;
      case EnemyRowData::Kind::Apache:
        content = Engine::Resources::Instantiate(TrackScene::APACHE, &row.GetTransform());
        break;
    }
    // Only x comes from the document; the depth already comes from the row. Setting the position
    // here also replaces whatever the template had given its root.
    if (content) content->GetTransform().SetLocalPosition({data.x, 0.0f, 0.0f});
  }
  return go;
}

// --- The road ------------------------------------------------------------------------------

// The longest level ends its enemies near z = 95 and its wall another 28 further on; the road
// runs well past both and starts behind the hand so the view never shows its ends.
constexpr float ROAD_START_Z = -12.0f;
constexpr float ROAD_END_Z = 150.0f;
/// The road's top is the track's floor (y = 0); it reaches down to the ground plane.
constexpr float ROAD_DEPTH = 0.6f;
// Comes to 1.4, which leaves a margin of 0.1 on each side of the track. The rails start at this
// edge and reach out to 1.56.
constexpr float ROAD_HALF_WIDTH = TRACK_WIDTH * 0.5f + 0.1f;
constexpr float RAIL_WIDTH = 0.16f;
constexpr float RAIL_HEIGHT = 0.14f;
/// Dashed lines between the three lanes (lanes at -0.6, 0 and 0.6).
constexpr std::array<float, 2> LANE_LINE_X = {-0.3f, 0.3f};
constexpr float DASH_LENGTH = 0.9f;
constexpr float DASH_SPACING = 2.4f;
// Each stripe is 1 long, so a spacing of 2 gives red and white lengths of equal size along the
// rail.
constexpr float STRIPE_SPACING = 2.0f;
constexpr glm::vec4 ROAD_COLOUR{0.36f, 0.42f, 0.56f, 1.0f};
constexpr glm::vec4 ROAD_EDGE_COLOUR{0.93f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 LANE_LINE_COLOUR{0.93f, 0.95f, 1.0f, 0.8f};
constexpr glm::vec4 RAIL_COLOUR{0.97f, 0.97f, 1.0f, 1.0f};
constexpr glm::vec4 RAIL_STRIPE_COLOUR{0.95f, 0.3f, 0.35f, 1.0f};

/// The finish line's squares: two rows across the track, just above the road like the lane
/// lines.
constexpr int FINISH_ROWS = 2;
constexpr float FINISH_DEPTH = 0.5f;
constexpr float FINISH_LIFT = 0.005f;
constexpr glm::vec4 FINISH_LIGHT_COLOUR{0.95f, 0.96f, 1.0f, 1.0f};
constexpr glm::vec4 FINISH_DARK_COLOUR{0.12f, 0.13f, 0.17f, 1.0f};

/// Looks only: no colliders, nothing the run reads.
void BuildRoad(World& world, Transform* mapRoot) {
  // The road is one box 162 long centred at z = 69. Its object stays at the map's origin and only
  // the mesh is shifted, so the edges, rails and dashes can use plain track z.
  const float length = ROAD_END_Z - ROAD_START_Z;
  const float middleZ = (ROAD_START_Z + ROAD_END_Z) * 0.5f;
  GameObject& road = Make(world, "Road", mapRoot);
  Transform* root = &road.GetTransform();
  AddMesh(road, MeshKind::Box, {ROAD_HALF_WIDTH * 2.0f, ROAD_DEPTH, length}, ROAD_COLOUR,
          {0.0f, -ROAD_DEPTH * 0.5f, middleZ})
      .castShadows = false;
  for (const float side : {-1.0f, 1.0f}) {
    // A solid white edge line just inside the rail.
    GameObject& edge = Make(world, "Edge", root, {side * (ROAD_HALF_WIDTH - 0.12f), 0.004f, 0.0f});
    // Painted marks lie at slightly different heights: lane lines at 0.003, edges at 0.004, the
    // finish line at 0.005. Sharing the road's plane at 0 would make the surfaces flicker against
    // each other.
    AddMesh(edge, MeshKind::Quad, {0.06f, 1.0f, length}, ROAD_EDGE_COLOUR, {0.0f, 0.0f, middleZ})
        .castShadows = false;
    const float railX = side * (ROAD_HALF_WIDTH + RAIL_WIDTH * 0.5f);
    GameObject& rail = Make(world, "Rail", root, {railX, 0.0f, 0.0f});
    // The rail reaches from the road's underside to above its top: 0.74 high with its centre at
    // -0.23, so it spans y = -0.6 to 0.14 and leaves no gap beside the road.
    AddMesh(rail, MeshKind::Box, {RAIL_WIDTH, RAIL_HEIGHT + ROAD_DEPTH, length}, RAIL_COLOUR,
            {0.0f, (RAIL_HEIGHT - ROAD_DEPTH) * 0.5f, middleZ})
        .castShadows = false;
    for (float z = ROAD_START_Z; z < ROAD_END_Z; z += STRIPE_SPACING) {
      GameObject& stripe = Make(world, "Stripe", &rail.GetTransform(), {0.0f, 0.0f, z});
      // The extra 0.01 in width and height makes the stripe stand 0.005 proud of the rail's sides
      // and top; at equal size the two colours would fight for the same surface.
      AddMesh(stripe, MeshKind::Box, {RAIL_WIDTH + 0.01f, RAIL_HEIGHT + 0.01f, 1.0f},
              RAIL_STRIPE_COLOUR, {0.0f, RAIL_HEIGHT * 0.5f, 0.0f})
          .castShadows = false;
    }
  }
  for (const float x : LANE_LINE_X) {
    for (float z = ROAD_START_Z; z < ROAD_END_Z; z += DASH_SPACING) {
      GameObject& dash = Make(world, "LaneLine", root, {x, 0.003f, z});
      AddMesh(dash, MeshKind::Quad, {0.05f, 1.0f, DASH_LENGTH}, LANE_LINE_COLOUR).castShadows =
          false;
    }
  }
}

/// The finish line: a chequered strip painted on the road, two rows of squares across it.
void BuildFinishLine(World& world, Transform* endRace) {
  const float square = FINISH_DEPTH / static_cast<float>(FINISH_ROWS);
  // The squares must fill the width exactly, so the count is rounded and the width is worked out
  // again from it. With a depth of 0.25 a side, 2.6 / 0.25 = 10.4 becomes 10 columns, each 0.26
  // wide.
  const int columns = static_cast<int>(std::lround(TRACK_WIDTH / square));
  const float width = TRACK_WIDTH / static_cast<float>(columns);
  GameObject& line = Make(world, "FinishLine", endRace, {0.0f, FINISH_LIFT, 0.0f});
  for (int row = 0; row < FINISH_ROWS; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Places each cell by its centre, with the strip centred on the line. Column 0 lies at x =
      // 0.13 - 1.3 = -1.17, and the two rows at z = -0.125 and 0.125.
      const glm::vec3 at{(static_cast<float>(column) + 0.5f) * width - TRACK_WIDTH * 0.5f, 0.0f,
                         (static_cast<float>(row) + 0.5f) * square - FINISH_DEPTH * 0.5f};
      // Odd sums are dark, so neighbours differ both along a row and from one row to the next.
      const bool dark = (row + column) % 2 == 1;
      GameObject& cell = Make(world, dark ? "Dark" : "Light", &line.GetTransform(), at);
      AddMesh(cell, MeshKind::Quad, {width, 1.0f, square},
              dark ? FINISH_DARK_COLOUR : FINISH_LIGHT_COLOUR)
          .castShadows = false;
    }
  }
}

// --- The scene's own track objects --------------------------------------------------------

BlockModel& BuildBlock(World& world, Transform* line, float x, const WallBlockData& data) {
  // Unlike the pooled and enemy templates, a block is built straight from its document entry, so
  // its type, health and money are set at once and the text can show the real health from the
  // start.
  GameObject& go = Make(world, "Block", line, {x, 0.0f, 0.0f});
  auto& block = go.AddComponent<BlockModel>();
  block.myType = data.type;
  block.myHeal = data.health;
  block.myMoney = data.money;
  AddCollider(go, BLOCK_COLLIDER, {0.0f, BLOCK_COLLIDER.y * 0.5f, 0.0f});
  Transform* root = &go.GetTransform();

  GameObject& body = Make(world, "Body", root);
  AddMesh(body, MeshKind::Box, {0.5f, 0.5f, 0.5f}, {0.92f, 0.92f, 0.95f, 1.0f},
          {0.0f, 0.25f, 0.0f});
  const std::array<const char*, 4> faceNames = {"Pink", "Green", "Yellow", "Red"};
  std::array<GameObject*, 4> faces{};
  // The four coloured shells are slightly larger than the white body and share one place, so they
  // hide it while shown. All are left active here and handed to BlockModel, which holds the
  // block's type.
  for (std::size_t f = 0; f < faces.size(); ++f) {
    faces[f] = &Make(world, faceNames[f], root);
    AddMesh(*faces[f], MeshKind::Box, {0.52f, 0.52f, 0.52f}, BLOCK_COLOUR[f], {0.0f, 0.25f, 0.0f});
  }
  block.pinkGO = *faces[0];
  block.greenGO = *faces[1];
  block.yellowGO = *faces[2];
  block.redGO = *faces[3];

  // The shells' near face is at z = -0.26, so the health text at -0.27 stays just in front of
  // whichever one is shown.
  GameObject& canvas = Make(world, "Canvas", root, {0.0f, 0.25f, -0.27f});
  block.canvasGO = canvas;
  block.healTxt = AddText(canvas, std::to_string(data.health), 0.22f);
  block.hitVFX = AddTripleVFX(world, "HitVFX", root, {0.0f, 0.25f, -0.3f}, {1, 1, 0.7f, 1},
                              BLOCK_COLOUR[static_cast<std::size_t>(data.type)], {1, 1, 1, 1});
  block.moneySmokeVFX =
      AddTripleVFX(world, "MoneySmokeVFX", root, {0.0f, 0.25f, 0.0f}, {1.0f, 0.85f, 0.2f, 1},
                   {0.8f, 0.8f, 0.8f, 1}, BLOCK_COLOUR[static_cast<std::size_t>(data.type)]);
  return block;
}

ObjectPoolingController& BuildPools(World& world, Transform* parent) {
  GameObject& go = Make(world, "Pools", parent, POOLS_POSITION);
  auto& pools = go.AddComponent<ObjectPoolingController>();
  Transform* root = &go.GetTransform();
  pools.bullets = Make(world, "Bullets", root).GetTransform();
  pools.bulletBoards = Make(world, "BulletBoards", root).GetTransform();
  // The pools get template names, not objects. They must be the names RegisterTrackTemplates used,
  // including the slot or size number added at the end.
  pools.bulletGO = TrackScene::SINGLE_BULLET;
  pools.bulletBoardGO = TrackScene::SIGN_BOARD;
  for (int slot = 0; slot < ObjectPoolingController::GUN_SLOTS; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    pools.flyingBullets[s] =
        Make(world, "FlyingBullets" + std::to_string(slot), root).GetTransform();
    pools.flyingBulletGO[s] = TrackScene::FLYING_BULLET + std::to_string(slot);
  }
  // Both lists grow in the same pass, so index i in each stands for groups of i + 1 bullets.
  // Adding to one without the other would pair a pool with the wrong template.
  for (int size = 1; size <= TrackScene::GROUP_KINDS; ++size) {
    pools.freeBullets.emplace_back(
        Make(world, "FreeBullets" + std::to_string(size), root).GetTransform());
    pools.freeBulletGO.push_back(TrackScene::FREE_BULLETS + std::to_string(size));
  }
  return pools;
}

}  // namespace

// Keeps going after a fault, so that `error` gathers the problems of all the documents in one run.
// `sound` starts true and is never raised again once lowered, and the return value is false if any
// document failed.
bool TrackScene::RegisterTrackTemplates(Engine::ResourceRegistry& registry,
                                        const std::string& assetsDir, std::string& error) {
  namespace fs = std::filesystem;
  bool sound = true;

  registry.RegisterTemplate(SINGLE_BULLET, &BuildSingleBullet);
  registry.RegisterTemplate(SIGN_BOARD, &BuildSignBoard);
  for (int size = 1; size <= GROUP_KINDS; ++size) {
    // The size is captured by value because the builder is called long after this loop has ended.
    // The slot below is captured for the same reason.
    registry.RegisterTemplate(FREE_BULLETS + std::to_string(size),
                              [size](World& world, Transform* parent) -> GameObject& {
                                return BuildFreeBullets(world, parent, size);
                              });
  }
  for (int slot = 0; slot < ObjectPoolingController::GUN_SLOTS; ++slot) {
    registry.RegisterTemplate(FLYING_BULLET + std::to_string(slot),
                              [slot](World& world, Transform* parent) -> GameObject& {
                                return BuildFlyingBullet(world, parent, slot);
                              });
  }
  registry.RegisterTemplate(UPGRADE_BOARD, &BuildUpgradeBoard);

  const fs::path root(assetsDir);
  std::string text;
  // The figures are built from their document once per enemy; a refused document leaves them
  // without parts (start-up refuses it anyway).
  auto models = std::make_shared<EnemyModelDocument>();
  const std::string modelsFile(EnemyModelDocument::FILE);
  if (!TrackDocuments::ReadFile((root / modelsFile).string(), text)) {
    error += modelsFile + ": cannot be read\n";
    sound = false;
  } else {
    std::string faults;
    if (!EnemyModelDocument::Parse(text, modelsFile, *models, faults)) {
      error += faults + "\n";
      sound = false;
    }
  }
  // Both builders hold the shared pointer, which keeps the model document alive after this
  // function returns. They are registered even when the document failed, so the names still
  // resolve.
  registry.RegisterTemplate(ENEMY, [models](World& world, Transform* parent) -> GameObject& {
    return BuildEnemy(world, parent, *models);
  });
  registry.RegisterTemplate(APACHE, [models](World& world, Transform* parent) -> GameObject& {
    return BuildApache(world, parent, models->helicopter);
  });

  const std::string wallFile(TrackDocuments::WALL_FILE);
  WallDocument wall;
  if (!TrackDocuments::ReadFile((root / wallFile).string(), text)) {
    error += wallFile + ": cannot be read\n";
    sound = false;
  } else if (TrackDocuments::ParseWall(wallFile, text, wall, error)) {
    // Stored only when the whole document parsed. Otherwise nothing is registered under this name,
    // and BuildTrack makes the wall without blocks.
    registry.RegisterData<WallDocument>(WALL_DATA, std::move(wall));
  } else {
    sound = false;
  }

  std::map<int, EnemyLevelDocument> levels;
  // The call stands on the left of && on purpose: with `sound` first, an earlier fault would skip
  // the reading, and the levels' own faults would go unreported.
  sound = TrackDocuments::ReadEnemyLevels(assetsDir, levels, error) && sound;
  for (auto& [number, doc] : levels) {
    // The document is moved once into a shared constant object, used by both the registered data
    // and the level's builder, so the two cannot drift apart.
    auto shared = std::make_shared<const EnemyLevelDocument>(std::move(doc));
    registry.RegisterData<std::shared_ptr<const EnemyLevelDocument>>(
        std::string(TrackDocuments::ENEMY_LEVEL_DATA) + std::to_string(number), shared);
    // The builder reads the document each time the level is instantiated, so its enemies and
    // boards are new objects with the authored starting values. Those come from the ENEMY,
    // UPGRADE_BOARD and APACHE templates, which must be registered by the time a level is built,
    // not yet when this line runs.
    registry.RegisterTemplate(
        "EnemyLevels/" + std::to_string(number),
        [number = number, shared](World& world, Transform* parent) -> GameObject& {
          return BuildEnemyLevel(world, parent, number, *shared);
        });
  }
  return sound;
}

TrackObjects TrackScene::BuildTrack(World& world, Transform* parent) {
  TrackObjects out;
  // All objects are created and linked between this and EndBuild, with no return in between, so
  // the pair stays balanced. The two line colliders are switched off only after the build has
  // ended.
  world.BeginBuild();

  GameObject& mapGO = Make(world, "Map", parent);
  auto& map = mapGO.AddComponent<MapController>();
  Transform* mapRoot = &mapGO.GetTransform();
  out.map = &map;
  out.root = mapRoot;
  BuildRoad(world, mapRoot);

  map.freeBullets = Make(world, "FreeBullets", mapRoot).GetTransform();
  map.bulletBoards = Make(world, "BulletBoards", mapRoot).GetTransform();

  GameObject& sandbag = Make(world, "Sandbag", mapRoot);
  // The wall's place is a mesh offset, not the object's position. The reload sign and the gun
  // row's anchor are children of the same object, so moving sandbagTrans carries all three and
  // keeps their distances.
  AddMesh(sandbag, MeshKind::Capsule, {TRACK_WIDTH, SANDBAG_HEIGHT, 0.4f},
          {0.72f, 0.62f, 0.42f, 1.0f}, {0.0f, 0.5f * SANDBAG_HEIGHT, SANDBAG_WALL_Z});
  map.sandbagTrans = sandbag.GetTransform();
  GameObject& sign =
      Make(world, "ReloadSign", &sandbag.GetTransform(), {0.0f, 0.0f, RELOAD_SIGN_Z});
  sign.AddComponent<ReloadZoneSignModel>();
  map.reloadSignCol = AddCollider(sign, LINE_COLLIDER, {0.0f, LINE_COLLIDER.y * 0.5f, 0.0f});
  AddMesh(sign, MeshKind::Quad, {TRACK_WIDTH, 0.02f, 0.4f}, {0.2f, 0.6f, 1.0f, 0.7f});
  GameObject& signLabel = Make(world, "Label", &sign.GetTransform(), {0.0f, 1.2f, 0.0f});
  AddText(signLabel, "RELOAD", 0.3f, {0.2f, 0.6f, 1.0f, 1.0f});
  out.gunRowAnchor =
      &Make(world, "GunRowAnchor", &sandbag.GetTransform(), {0, 0, GUN_ROW_Z}).GetTransform();

  map.enemiesTrans = Make(world, "Enemies", mapRoot).GetTransform();

  GameObject& endRace = Make(world, "EndRace", mapRoot);
  endRace.AddComponent<EndRaceModel>();
  map.endRaceCol = AddCollider(endRace, LINE_COLLIDER, {0.0f, LINE_COLLIDER.y * 0.5f, 0.0f});
  BuildFinishLine(world, &endRace.GetTransform());
  map.endRaceTrans = endRace.GetTransform();

  // A child of the finish line's object, so moving endRaceTrans takes the wall and its blocks
  // along, always 2 beyond the line.
  GameObject& wallGO = Make(world, "Wall", &endRace.GetTransform(), {0.0f, 0.0f, WALL_Z});
  out.wall = &wallGO.GetTransform();
  const WallDocument* wall = world.Resources().LoadData<WallDocument>(WALL_DATA);
  // Without wall data only the blocks are left out; the marker, pools and colliders are still
  // made, and blockLines stays empty.
  if (wall) {
    for (std::size_t k = 0; k < wall->lines.size(); ++k) {
      GameObject& line =
          Make(world, std::to_string(k), &wallGO.GetTransform(),
               {0.0f, 0.0f, wall->firstLineZ + static_cast<float>(k) * wall->lineSpacing});
      for (std::size_t b = 0; b < 3; ++b)
        BuildBlock(world, &line.GetTransform(), BLOCK_X[b], wall->lines[k][b]);
      map.blockLines.emplace_back(line.GetTransform());
    }
  }
  // Placed under the wall at its origin, so its local z is measured on the same scale as the block
  // lines.
  GameObject& marker = Make(world, "Highscore", &wallGO.GetTransform());
  AddMesh(marker, MeshKind::Cylinder, {0.08f, 1.2f, 0.08f}, {1.0f, 1.0f, 1.0f, 1.0f},
          {0.0f, 0.6f, 0.0f});
  GameObject& flag = Make(world, "Flag", &marker.GetTransform(), {0.2f, 1.05f, 0.0f});
  AddMesh(flag, MeshKind::Box, {0.35f, 0.22f, 0.02f}, {1.0f, 0.3f, 0.3f, 1.0f});
  GameObject& best = Make(world, "Label", &marker.GetTransform(), {0.2f, 1.4f, 0.0f});
  AddText(best, "BEST", 0.18f);
  map.highscoreTrans = marker.GetTransform();

  // The pools hang under `parent` beside the map, so moving the map's root does not move them.
  out.pools = &BuildPools(world, parent);
  world.EndBuild();

  // Cleared until the run builds its first track.
  map.reloadSignCol->SetEnabled(false);
  map.endRaceCol->SetEnabled(false);
  return out;
}

}  // namespace GamePlay
