/*
 * Builds the objects of a run and the models they use. RegisterRunTemplates parses the gun and
 * magazine documents, registers a model template for each entry, and stores the parsed data in the
 * registry. BuildRun loads that data, so it is meant to run afterwards, and creates three linked
 * groups: the hand, the camera rig that follows the hand's body, and the row of guns. The helpers
 * each build one subtree and return its root or main component, which BuildRun stores in the
 * controllers' fields before it ends the build.
 */
#include "game/scene/RunScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MovingBody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "game/data/GunData.h"
#include "game/run/BulletsInMagazines.h"
#include "game/run/CamFollow.h"
#include "game/run/GunModel.h"
#include "game/run/GunsMoverController.h"
#include "game/run/HandController.h"
#include "game/run/MagazineController.h"
#include "game/run/ModelAddresses.h"
#include "game/run/RunModelDocument.h"
#include "game/scene/AnimatorPoses.h"
#include "game/ui/AddressablesManager.h"
#include "game/ui/SingleVFXController.h"

namespace {

using Engine::GameObject;
using Engine::Transform;
using Engine::World;

// The hand: its body sits on the track centre line, the label above it.
constexpr glm::vec3 HAND_BODY_SIZE{0.2f, 0.3f, 0.3f};
// This and the holder, label and effect positions below are local to the hand's body. They shift
// what is seen without moving the body's collider.
constexpr glm::vec3 HAND_MODEL_POS{0.0f, -0.2f, -0.05f};
/// The hand is drawn a little larger than its body so that it reads at the distance of the
/// running camera.
constexpr float HAND_MODEL_SCALE = 1.25f;
constexpr glm::vec3 MAGAZINE_HOLDER_POS{0.0f, -0.02f, 0.0f};
constexpr glm::vec3 LABEL_POS{0.0f, 0.3f, 0.0f};
constexpr float LABEL_SIZE = 0.09f;
constexpr glm::vec3 UPGRADE_VFX_POS{0.0f, 0.1f, 0.6f};
// The camera rig's lag: each frame a fresh follow tween of this length starts.
constexpr float FOLLOW_TIME = 0.3f;
constexpr Engine::Ease FOLLOW_EASE = Engine::Ease::OutQuad;
constexpr float CAMERA_FIELD_OF_VIEW = 72.0f;
/// Share of the screen's height at its top where the HUD sits.
constexpr float LABEL_TOP_BAND = 0.085f;

constexpr glm::vec4 SKIN{0.94f, 0.71f, 0.56f, 1.0f};
constexpr glm::vec4 SLEEVE{0.2f, 0.45f, 0.85f, 1.0f};

// The position is local to the parent and defaults to its origin.
GameObject& Child(World& world, std::string name, Transform& parent, glm::vec3 position = {}) {
  GameObject& go = world.CreateGameObject(std::move(name), &parent);
  go.GetTransform().SetLocalPosition(position);
  return go;
}

// The part's offset and rotation go to the transform, but its size goes to the renderer. The
// object's scale is therefore left alone, and the only scaling comes from its parents.
void AddMesh(World& world, Transform& parent, const RunModelDocument::Part& part,
             const std::string& name) {
  GameObject& go = Child(world, name, parent, part.offset);
  go.GetTransform().SetLocalEulerAngles(part.rotation);
  auto& renderer = go.AddComponent<Engine::MeshRenderer>();
  renderer.mesh = part.mesh;
  renderer.size = part.size;
  renderer.material.color = part.color;
}

// The parent may be null, as a template can be built at the top level. An empty list still gives a
// root, just without any meshes under it.
GameObject& BuildModel(World& world, Transform* parent, const std::string& name,
                       const std::vector<RunModelDocument::Part>& parts) {
  GameObject& root = world.CreateGameObject(name, parent);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    AddMesh(world, root.GetTransform(), parts[k], "Part" + std::to_string(k));
  }
  return root;
}

// Type and index are turned into one flat position by GunData. The cast makes a negative position
// a huge number, so the checked at() refuses it instead of reading before the start.
const RunModelDocument::Gun& GunOf(const RunModelDocument::Guns& guns, int type, int index) {
  return guns.at(static_cast<std::size_t>(DataCore::GunData{type, index}.FlatIndex()));
}
// Uses the same flat position as the guns, so both documents must hold their entries in the same
// order.
const RunModelDocument::Magazine& MagazineOf(const RunModelDocument::Magazines& magazines, int type,
                                             int index) {
  return magazines.at(static_cast<std::size_t>(DataCore::GunData{type, index}.FlatIndex()));
}

// The visible hand: a palm holding the magazines, four fingers and a thumb.
GameObject& BuildHandModel(World& world, Transform& parent) {
  // Offset and scale sit on this outer object and the Animator on the inner one, which keeps the
  // animated object apart from the placing of the hand.
  GameObject& holder = Child(world, "HandModel", parent, HAND_MODEL_POS);
  holder.GetTransform().SetLocalScale(glm::vec3(HAND_MODEL_SCALE));
  GameObject& model = Child(world, "Model", holder.GetTransform());
  auto& animator = model.AddComponent<Engine::Animator>();
  // The hand rests in Idle. Of the two states only Reload is given a pose here.
  animator.defaultState = "Idle";
  animator.AddTransition("Reload", "Reload");
  animator.AddTransition("Idle", "Idle");
  animator.SetPose("Reload", AnimatorPoses::HandReload);
  using Engine::MeshKind;
  // Palm down, fingers curled up round the magazines at the front, the thumb out to the side
  // and the forearm running back to the sleeve: from behind and above it reads as a hand, and
  // nothing behind the palm stands higher than it.
  const RunModelDocument::Part parts[] = {
      // Palm, rounded at the knuckles and at the heel.
      {MeshKind::Capsule, {0.0f, 0.0f, 0.0f}, {0.065f, 0.22f, 0.19f}, {0.0f, 0.0f, 90.0f}, SKIN},
      {MeshKind::Capsule, {0.0f, 0.0f, 0.085f}, {0.06f, 0.21f, 0.06f}, {0.0f, 0.0f, 90.0f}, SKIN},
      {MeshKind::Capsule,
       {0.0f, -0.003f, -0.085f},
       {0.055f, 0.18f, 0.055f},
       {0.0f, 0.0f, 90.0f},
       SKIN},
      // Index to little finger, fanning out a little.
      {MeshKind::Capsule,
       {-0.075f, 0.075f, 0.14f},
       {0.045f, 0.14f, 0.045f},
       {40.0f, 0.0f, 8.0f},
       SKIN},
      {MeshKind::Capsule,
       {-0.025f, 0.08f, 0.145f},
       {0.047f, 0.155f, 0.047f},
       {40.0f, 0.0f, 2.0f},
       SKIN},
      {MeshKind::Capsule,
       {0.025f, 0.078f, 0.143f},
       {0.046f, 0.15f, 0.046f},
       {40.0f, 0.0f, -3.0f},
       SKIN},
      {MeshKind::Capsule,
       {0.073f, 0.068f, 0.135f},
       {0.042f, 0.12f, 0.042f},
       {40.0f, 0.0f, -10.0f},
       SKIN},
      // Thumb.
      {MeshKind::Capsule,
       {-0.14f, 0.035f, 0.0f},
       {0.055f, 0.13f, 0.055f},
       {20.0f, 0.0f, 60.0f},
       SKIN},
      // Forearm and sleeve.
      {MeshKind::Capsule,
       {0.0f, -0.015f, -0.17f},
       {0.11f, 0.26f, 0.085f},
       {90.0f, 0.0f, 0.0f},
       SKIN},
      {MeshKind::Cylinder,
       {0.0f, -0.02f, -0.3f},
       {0.14f, 0.1f, 0.12f},
       {90.0f, 0.0f, 0.0f},
       SLEEVE},
  };
  // Each row above gives kind, offset, size, rotation and colour. The palm's 90 degrees about z
  // lays its y size of 0.22 across the hand and leaves 0.065 as its height, so swap sizes with
  // that turn in mind.
  for (std::size_t k = 0; k < std::size(parts); ++k) {
    AddMesh(world, model.GetTransform(), parts[k], "Part" + std::to_string(k));
  }
  // Returns the outer object, so whoever moves or hides it takes the whole hand along.
  return holder;
}

// One magazine entry of the hand: body, model holder (child 1), top and bullet display.
GamePlay::MagazineController& BuildMagazineEntry(World& world, Transform& parent, int slot,
                                                 int index, const RunModelDocument::Magazine& doc) {
  GameObject& go = Child(world,
                         "Magazine" + std::to_string(DataCore::GunData::TypeOfSlot(slot)) + "_" +
                             std::to_string(index),
                         parent);
  auto& magazine = go.AddComponent<GamePlay::MagazineController>();
  // The order of creation sets the child numbers: Body has to come first so that Model becomes
  // child 1. Put nothing between them.
  GameObject& body = Child(world, "Body", go.GetTransform());
  // Starts empty and no field keeps it, so its place among the children is what identifies it.
  Child(world, "Model", go.GetTransform());
  GameObject& top = Child(world, "Top", go.GetTransform(), doc.top);
  GameObject& display = Child(world, "Bullets", go.GetTransform());
  auto& bullets = display.AddComponent<GamePlay::BulletsInMagazines>();
  // The number of bullets depends on the slot alone, so every magazine of one slot holds the same
  // amount, whatever its index.
  const int capacity = HandController::amountBullets[static_cast<std::size_t>(slot)];
  for (int b = 0; b < capacity; ++b) {
    // Fills the grid row by row. With 2 columns, bullet 5 falls in row 2, column 1, and lies at
    // the start plus two row steps plus one column step.
    const int row = b / doc.bulletColumns;
    const int column = b % doc.bulletColumns;
    const glm::vec3 position = doc.bulletStart + static_cast<float>(row) * doc.bulletStep +
                               static_cast<float>(column) * doc.bulletColumnStep;
    GameObject& bullet =
        Child(world, "Bullet" + std::to_string(b), display.GetTransform(), position);
    auto& renderer = bullet.AddComponent<Engine::MeshRenderer>();
    renderer.mesh = Engine::MeshKind::Cylinder;
    renderer.size = doc.bulletSize;
    renderer.material.color = doc.bulletColor;
    // Turns the cylinder a quarter about z, so its length lies across the magazine instead of
    // upright.
    bullet.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
    // The list follows the order of creation, so the first entries are the bullets of the row at
    // the start position.
    bullets.bullets.emplace_back(bullet.GetTransform());
  }
  magazine.top = top.GetTransform();
  magazine.body = body.GetTransform();
  magazine.bullets = bullets;
  return magazine;
}

// One gun of the row: model holder, a muzzle and a "Gun" collider per gun number.
GamePlay::GunModel& BuildGun(World& world, Transform& parent, int slot,
                             const RunModelDocument::Guns& docs) {
  // A slot counts from 0, while the name and the documents use the gun type, so the slot is
  // converted with TypeOfSlot first.
  GameObject& go =
      Child(world, "Gun" + std::to_string(DataCore::GunData::TypeOfSlot(slot)), parent);
  go.AddComponent<Engine::MovingBody>();
  auto& gun = go.AddComponent<GamePlay::GunModel>();
  gun.gunBody = Child(world, "Body", go.GetTransform()).GetTransform();
  // Gun numbers start at 1, and EntryOfIndex turns them into array positions. All numbers get
  // their muzzle and collider now, side by side under the one gun, each with the values of its own
  // document entry.
  for (int n = 1; n <= CONFIG::AMOUNT_GUNS; ++n) {
    const RunModelDocument::Gun& doc = GunOf(docs, DataCore::GunData::TypeOfSlot(slot), n);
    GameObject& muzzle = Child(world, "Muzzle" + std::to_string(n), go.GetTransform(), doc.muzzle);
    gun.barrelPoints[static_cast<std::size_t>(DataCore::GunData::EntryOfIndex(n))] =
        muzzle.GetTransform();
    GameObject& colliderGo = Child(world, "Collider" + std::to_string(n), go.GetTransform());
    // The tag is on the object that holds the collider, not on the gun's root, so code that looks
    // for "Gun" gets this child.
    colliderGo.SetTag("Gun");
    auto& collider = colliderGo.AddComponent<Engine::BoxCollider>();
    // The box is placed by its centre while its object stays at the gun's origin, so the
    // document's values are read in the gun's own space.
    collider.SetCenter(doc.colliderCenter);
    collider.SetSize(doc.colliderSize);
    gun.colliders[static_cast<std::size_t>(DataCore::GunData::EntryOfIndex(n))] = colliderGo;
  }
  return gun;
}

}  // namespace

// Returns false with a message in `error` when a document is missing or faulty. No template or
// data is registered before both have been parsed, so a failure leaves no half-filled set behind.
bool RunScene::RegisterRunTemplates(Engine::ResourceRegistry& registry, std::string& error) {
  const Engine::TextAsset* gunText = registry.LoadText(RunModelDocument::GUNS_PATH);
  const Engine::TextAsset* magazineText = registry.LoadText(RunModelDocument::MAGAZINES_PATH);
  if (!gunText || !magazineText) {
    // Names one file only: if both are missing, the gun document is the one reported.
    error = std::string(!gunText ? RunModelDocument::GUNS_FILE : RunModelDocument::MAGAZINES_FILE) +
            ": cannot be read";
    return false;
  }
  RunModelDocument::Guns guns;
  RunModelDocument::Magazines magazines;
  std::string gunFaults;
  std::string magazineFaults;
  // Both documents are parsed before either result is tested, so one attempt reports the faults of
  // both.
  const bool gunsSound =
      RunModelDocument::ParseGuns(gunText->text, RunModelDocument::GUNS_FILE, guns, gunFaults);
  const bool magazinesSound = RunModelDocument::ParseMagazines(
      magazineText->text, RunModelDocument::MAGAZINES_FILE, magazines, magazineFaults);
  if (!gunsSound || !magazinesSound) {
    // The line break goes in only when both texts have something to say; with one of them empty
    // the other stands alone.
    error = gunFaults + (gunFaults.empty() || magazineFaults.empty() ? "" : "\n") + magazineFaults;
    return false;
  }
  for (int type = 1; type <= CONFIG::AMOUNT_GUN_TYPES; ++type) {
    for (int n = 1; n <= CONFIG::AMOUNT_GUNS; ++n) {
      const std::string gunName = ModelAddresses::GunModelPath(type, n);
      // The function keeps its own copy of the parts and the name. It runs long after this method
      // has returned, when the local documents no longer exist, so it must not refer to them.
      registry.RegisterTemplate(gunName,
                                [parts = GunOf(guns, type, n).parts, gunName](
                                    World& world, Transform* parent) -> GameObject& {
                                  return BuildModel(world, parent, gunName, parts);
                                });
      // The same copying applies here. The address comes from ModelAddresses, so templates are
      // registered under the addresses that class gives for them.
      const std::string magazineName = ModelAddresses::MagazinePath(type, n);
      registry.RegisterTemplate(magazineName,
                                [parts = MagazineOf(magazines, type, n).parts, magazineName](
                                    World& world, Transform* parent) -> GameObject& {
                                  return BuildModel(world, parent, magazineName, parts);
                                });
    }
  }
  // Stored under the same paths as the texts. BuildRun asks for these types by these paths, so the
  // keys here and there must stay equal.
  registry.RegisterData(std::string(RunModelDocument::GUNS_PATH), guns);
  registry.RegisterData(std::string(RunModelDocument::MAGAZINES_PATH), magazines);
  return true;
}

// Creates everything and returns the hand, through which the rig, the row and the magazines can be
// reached. The objects belong to the world; the caller gets only a reference.
HandController& RunScene::BuildRun(World& world, const RunSceneOptions& options) {
  const auto* guns =
      world.Resources().LoadData<RunModelDocument::Guns>(RunModelDocument::GUNS_PATH);
  const auto* magazines =
      world.Resources().LoadData<RunModelDocument::Magazines>(RunModelDocument::MAGAZINES_PATH);
  // Stand in when the data was not registered. They are static so that the pointers below always
  // have something lasting to point to.
  static const RunModelDocument::Guns NO_GUNS{};
  static const RunModelDocument::Magazines NO_MAGAZINES{};
  if (!guns) guns = &NO_GUNS;
  if (!magazines) magazines = &NO_MAGAZINES;

  // Objects and components are created from here to EndBuild, and their links are set in between.
  // Keep new objects and their links inside this pair.
  world.BeginBuild();
  // May be null, in which case the hand, the flying bullets and the rig become top-level objects.
  Transform* root = options.parent;

  // The hand and its sideways body.
  GameObject& handGo = world.CreateGameObject("Hand", root);
  auto& hand = handGo.AddComponent<HandController>();
  // The collider, the model, the magazines, the label and the effect all hang from this child and
  // not from the Hand object, so moving the body carries them together.
  GameObject& body =
      Child(world, "Colider", handGo.GetTransform(), HandController::COLIDER_START_POS);
  body.SetTag("Hand");
  body.AddComponent<Engine::MovingBody>();
  body.AddComponent<Engine::BoxCollider>().SetSize(HAND_BODY_SIZE);
  hand.colider = body.GetTransform();
  hand.hand = BuildHandModel(world, body.GetTransform());

  // A sibling of the hand model, not a child, so the model's scale of 1.25 does not enlarge the
  // magazines.
  GameObject& holder = Child(world, "Magazines", body.GetTransform(), MAGAZINE_HOLDER_POS);
  hand.magazinesTrans = holder.GetTransform();
  for (int slot = 0; slot < HandController::GUN_SLOTS; ++slot) {
    for (int n = 1; n <= CONFIG::AMOUNT_GUNS; ++n) {
      const DataCore::GunData gun = DataCore::GunData::FromSlot(slot, n);
      GamePlay::MagazineController& magazine = BuildMagazineEntry(
          world, holder.GetTransform(), slot, n, MagazineOf(*magazines, gun.type, gun.index));
      // A reference into the hand's own table, so the two writes below land there. The slot picks
      // the row and Entry() the place in it, which together give each magazine its own cell.
      MagazineControllerData& data = hand.magazineDatas[static_cast<std::size_t>(slot)]
                                         .arr[static_cast<std::size_t>(gun.Entry())];
      data.index = gun.index;
      data.controller = magazine;
    }
  }

  // The text is a child of this object, so moving or hiding the canvas does the same to the text.
  GameObject& canvas = Child(world, "Canvas", body.GetTransform(), LABEL_POS);
  hand.canvasGO = canvas;
  GameObject& label = Child(world, "BulletsText", canvas.GetTransform());
  auto& text = label.AddComponent<Engine::WorldText>();
  text.size = LABEL_SIZE;
  hand.bulletsTxt = text;

  GameObject& vfxGo = Child(world, "UpgradeVFX", body.GetTransform(), UPGRADE_VFX_POS);
  auto& particles = vfxGo.AddComponent<Engine::ParticleSystem>();
  particles.duration = 0.6f;
  particles.shape = Engine::ParticleShape::Sphere;
  particles.startColor = {0.3f, 1.0f, 0.4f, 1.0f};
  // The same green with zero alpha, so particles fade out without changing colour.
  particles.endColor = {0.3f, 1.0f, 0.4f, 0.0f};
  auto& vfx = vfxGo.AddComponent<CoreUI::SingleVFXController>();
  vfx.ps = particles;
  hand.upgardeVFX = vfx;

  // Kept outside the hand, so bullets placed here are not dragged along when the hand's body
  // moves.
  GameObject& flying = world.CreateGameObject("FlyingBullets", root);
  hand.flyingBulletsTrans = flying.GetTransform();

  // The camera rig follows the hand's body.
  GameObject& rigGo = world.CreateGameObject("CameraRig", root);
  auto& rig = rigGo.AddComponent<CamFollow>();
  // The camera is a child of the rig with a fixed starting offset and tilt, so the rig can follow
  // the hand while the camera's own place within it stays separate.
  GameObject& cameraGo =
      Child(world, "Main Camera", rigGo.GetTransform(), CamFollow::RUNNING_CAM_POS);
  cameraGo.SetTag("MainCamera");
  cameraGo.GetTransform().SetLocalEulerAngles(CamFollow::RUNNING_CAM_ROT);
  auto& camera = cameraGo.AddComponent<Engine::Camera>();
  camera.fieldOfView = CAMERA_FIELD_OF_VIEW;
  // The money counter and the settings button sit in the top band: world labels stay out of it.
  camera.labelTopBand = LABEL_TOP_BAND;
  // The shop's preview models are drawn by the shop's own model camera only.
  camera.cullingMask &=
      ~Engine::LayerMask::GetMask({CoreUI::AddressablesManager::SHOP_MODEL_LAYER});
  // Follows the body and not the Hand object, because the body is what carries the visible hand.
  // The rig needs its target and camera, and the hand needs the rig, so the links are made once
  // all of them exist.
  rig.target = body.GetTransform();
  rig.camTrans = cameraGo.GetTransform();
  rig.speed_cam = FOLLOW_TIME;
  rig.ease = FOLLOW_EASE;
  hand.camFollower = rig;

  // The gun row on the track, with its magazine entry points.
  Transform* rowParent = options.gunRowParent ? options.gunRowParent : root;
  GameObject& rowGo = world.CreateGameObject("GunRow", rowParent);
  // Local to whichever parent was chosen, so the same position means another place when a separate
  // parent for the row is given.
  rowGo.GetTransform().SetLocalPosition(options.gunRowPosition);
  auto& row = rowGo.AddComponent<GamePlay::GunsMoverController>();
  GameObject& gunsPool = Child(world, "GunsPool", rowGo.GetTransform());
  row.gunsPool = gunsPool.GetTransform();
  GameObject& magazinesPool = Child(world, "MagazinesPool", rowGo.GetTransform());
  row.magazinesPool = magazinesPool.GetTransform();
  for (int slot = 0; slot < GamePlay::GunsMoverController::GUN_SLOTS; ++slot) {
    const auto s = static_cast<std::size_t>(slot);
    // The gun is built at the pool's origin. Its default position and scale are not applied to it
    // here; they are used below for the magazine points.
    row.guns[s] = BuildGun(world, gunsPool.GetTransform(), slot, *guns).GetTransform();
    const float scale = GamePlay::GunsMoverController::DEFAULT_GUN_SCALE[s];
    const glm::vec3 gunPosition{GamePlay::GunsMoverController::DEFAULT_GUN_POSX[s], 0.0f, 0.0f};
    for (int n = 1; n <= CONFIG::AMOUNT_GUNS; ++n) {
      const DataCore::GunData gun = DataCore::GunData::FromSlot(slot, n);
      const RunModelDocument::Gun& doc = GunOf(*guns, gun.type, gun.index);
      // The points hang from the magazine pool and not from the gun, so the gun's default place
      // and scale are worked in by hand. With scale 0.5, gun x at 2 and a document position of
      // (0.2, 0, 0.4), the point lies at (2.1, 0, 0.2).
      GameObject& point =
          Child(world, "MagazinePoint" + std::to_string(gun.type) + "_" + std::to_string(gun.index),
                magazinesPool.GetTransform(), gunPosition + scale * doc.magazinePosition);
      point.GetTransform().SetLocalEulerAngles(doc.magazineRotation);
      // Multiplies both scales so that a magazine at this point keeps its proportion to the scaled
      // gun. The rotation needs no such change, as an even scale does not alter angles.
      point.GetTransform().SetLocalScale(glm::vec3(scale * doc.magazineScale));
      // Slot and Entry() are the same pair that index the hand's magazine table, so a magazine and
      // its point on the gun are found with the same two numbers.
      row.arrayMagazineTrans[s].arr[static_cast<std::size_t>(gun.Entry())].trans =
          point.GetTransform();
    }
  }
  hand.guns = row;

  // Comes after the last link, the hand's reference to the row, so the build ends with the three
  // groups fully connected.
  world.EndBuild();
  return hand;
}
