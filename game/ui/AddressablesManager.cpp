/*
 * Loads screens, popups and models on request, and shows one gun preview in the shop. A Spawn call
 * first looks in UIManager for a live controller; failing that, SpawnRoutine releases older loads,
 * requests the template, waits, stores the new controller and runs the callback. Each kind has its
 * own handle list, and those lists decide what a later release takes down. The gun preview goes
 * another way: it is instantiated at once, has no handle, and is removed by destroying the
 * children of the model parent.
 */
#include "game/ui/AddressablesManager.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/render/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/track/AutoRotatingModel.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/RateView.h"
#include "game/ui/SettingsPopupController.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "game/ui/UnlockScreen.h"
#include "game/ui/WinScreen.h"

namespace CoreUI {
namespace {

template <typename T>
bool Alive(const Engine::Ref<T>& ref) {
  // A Ref can still yield an object that is marked destroyed, and the component and its GameObject
  // are marked separately, so all three are checked.
  const T* object = ref.Get();
  return object && !object->IsDestroyed() && !object->GetGameObject().IsDestroyed();
}

template <typename T>
void Store(Engine::Ref<T>& field, Engine::GameObject& object) {
  // If the object lacks the component, the field ends up empty and the next Spawn for that slot
  // loads again.
  field = Engine::Ref<T>(object.GetComponent<T>());
}

// Changing the root alone would leave the gun's parts on the layers their template gave them.
void SetLayerRecursively(Engine::GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Engine::Transform* child : object.GetTransform().Children())
    SetLayerRecursively(child->GetGameObject(), layer);
}

}  // namespace

void AddressablesManager::LateUpdate() {
  if (Engine::GameObject* model = preview_.Get()) {
    // Remembers how far the preview has turned, so that the next gun starts at the same angle
    // instead of jumping back. Without a preview the last angle is kept.
    if (const auto* turn = model->GetComponent<GamePlay::AutoRotatingModel>())
      gunAngle = turn->LastYaw();
  }
}

// False also covers Slot::None and a missing UIManager; in both cases Spawn goes on to load.
bool AddressablesManager::HasLiveController(Slot slot) {
  UIManager* ui = UIManager::Instance->Get();
  if (!ui) return false;
  switch (slot) {
    case Slot::Settings:
      return Alive(ui->settingsPop);
    case Slot::Home:
      return Alive(ui->homeScr);
    case Slot::Lose:
      return Alive(ui->loseScr);
    case Slot::Shop:
      return Alive(ui->shopScr);
    case Slot::Unlock:
      return Alive(ui->unlockScr);
    case Slot::Win:
      return Alive(ui->winScr);
    case Slot::Rate:
      return Alive(ui->rateView);
    case Slot::None:
      break;
  }
  return false;
}

void AddressablesManager::StoreController(Slot slot, Engine::GameObject& object) {
  UIManager* ui = UIManager::Instance->Get();
  if (!ui) return;
  switch (slot) {
    case Slot::Settings:
      Store(ui->settingsPop, object);
      break;
    case Slot::Home:
      Store(ui->homeScr, object);
      break;
    case Slot::Lose:
      Store(ui->loseScr, object);
      break;
    case Slot::Shop:
      Store(ui->shopScr, object);
      break;
    case Slot::Unlock:
      Store(ui->unlockScr, object);
      break;
    case Slot::Win:
      Store(ui->winScr, object);
      break;
    case Slot::Rate:
      Store(ui->rateView, object);
      break;
    case Slot::None:
      break;
  }
}

// With a live controller, act runs inside this call and nothing is loaded or released. Otherwise
// it runs later from the coroutine, and not at all if the load fails or is released first, so
// callers must not count on it having run on return.
void AddressablesManager::Spawn(Slot slot, Kind kind, const std::string& templateRef,
                                bool needReleaseAll, Action act) {
  if (HasLiveController(slot)) {
    if (act) act();
    return;
  }
  StartCoroutine(SpawnRoutine(kind, slot, templateRef, nullptr, needReleaseAll, std::move(act)),
                 kind == Kind::Popup ? "SpawnNewPopupUI" : "SpawnNewScreenUI");
}

void AddressablesManager::SpawnSettingsPopup(Action act) {
  Spawn(Slot::Settings, Kind::Popup, settingsPop, true, std::move(act));
}
void AddressablesManager::SpawnHomeScreenUI(Action act) {
  Spawn(Slot::Home, Kind::Screen, homeScr, true, std::move(act));
}
void AddressablesManager::SpawnLoseScreenUI(Action act) {
  Spawn(Slot::Lose, Kind::Screen, loseScr, true, std::move(act));
}
void AddressablesManager::SpawnShopScreenUI(Action act) {
  Spawn(Slot::Shop, Kind::Screen, shopScr, true, std::move(act));
}
void AddressablesManager::SpawnUnlockScreenUI(Action act) {
  // The one slot that releases nothing: screens and popups already loaded stay beneath it. Its
  // handle still joins the screen list, so the next releasing screen takes it down.
  Spawn(Slot::Unlock, Kind::Screen, unlockScr, false, std::move(act));
}
void AddressablesManager::SpawnWinScreenUI(Action act) {
  Spawn(Slot::Win, Kind::Screen, winScr, true, std::move(act));
}
void AddressablesManager::SpawnRateView(Action act) {
  Spawn(Slot::Rate, Kind::Popup, rateView, true, std::move(act));
}

Engine::Routine AddressablesManager::SpawnNewScreenUI(std::string templateRef,
                                                      Engine::Transform* parentTrans,
                                                      bool needReleaseAll, Action act) {
  // Slot::None means no check for a live controller and none stored in UIManager; the caller gets
  // at the object through act or currentScreenUI.
  return SpawnRoutine(Kind::Screen, Slot::None, std::move(templateRef), parentTrans, needReleaseAll,
                      std::move(act));
}

Engine::Routine AddressablesManager::SpawnNewPopupUI(std::string templateRef,
                                                     Engine::Transform* parentTrans,
                                                     bool needReleaseAll, Action act) {
  return SpawnRoutine(Kind::Popup, Slot::None, std::move(templateRef), parentTrans, needReleaseAll,
                      std::move(act));
}

Engine::Routine AddressablesManager::SpawnNewModel(std::string templateRef,
                                                   Engine::Transform* parentTrans,
                                                   bool needReleaseAll, Action act) {
  return SpawnRoutine(Kind::Model, Slot::None, std::move(templateRef), parentTrans, needReleaseAll,
                      std::move(act));
}

// The template path and callback are taken by value because the coroutine outlives the call that
// started it. parentTrans stays a plain pointer, used only before the wait.
Engine::Routine AddressablesManager::SpawnRoutine(Kind kind, Slot slot, std::string templateRef,
                                                  Engine::Transform* parentTrans,
                                                  bool needReleaseAll, Action act) {
  std::vector<Engine::LoadHandle>& handles = kind == Kind::Screen  ? lstLoadedScreenUI
                                             : kind == Kind::Popup ? lstLoadedPopupUI
                                                                   : lstLoadedModel;
  Engine::Transform* parent = parentTrans;
  if (!parent) {
    parent = kind == Kind::Screen  ? screenTrans.Get()
             : kind == Kind::Popup ? popupTrans.Get()
                                   : modelTrans.Get();
  }
  // Must come before the new handle is added to its list, or the routine would release its own
  // load. A new screen also closes popups, while a new popup leaves the screens alone.
  if (needReleaseAll) {
    if (kind == Kind::Screen) {
      ReleaseAllScreenUI();
      ReleaseAllPopupUI();
    } else if (kind == Kind::Popup) {
      ReleaseAllPopupUI();
    } else {
      ReleaseAllModels();
    }
  }
  const Engine::LoadHandle handle = Engine::Resources::InstantiateAsync(templateRef, parent);
  // Kept from the request on, so that a release that comes before the object exists cancels the
  // load instead of leaving a screen nobody releases.
  handles.push_back(handle);
  // Also ends when the handle turns invalid, so a load released during the wait does not leave the
  // routine hanging.
  co_await Engine::Until{[handle] { return !handle.IsValid() || handle.IsDone(); }};
  Engine::GameObject* object = handle.IsValid() ? handle.Result() : nullptr;
  // A template that could not be made (or a load released meanwhile) shows nothing.
  if (!object) co_return;

  if (kind == Kind::Screen) {
    currentScreenUI = Engine::Ref<Engine::GameObject>(object);
  } else if (kind == Kind::Popup) {
    currentPopupUI = Engine::Ref<Engine::GameObject>(object);
  } else {
    currentModel = Engine::Ref<Engine::GameObject>(object);
  }
  // Left hidden: nothing further down activates it, so act or a later caller has to show it.
  object->SetActive(false);
  // Models skip this and keep the placement their template gives them.
  if (kind != Kind::Model) {
    Engine::Transform& t = object->GetTransform();
    t.SetAsLastSibling();
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  // Stored before act runs, so the callback can already reach the controller through UIManager.
  StoreController(slot, *object);
  if (act) act();
}

void AddressablesManager::ReleaseAll(std::vector<Engine::LoadHandle>& handles) {
  // Taken out first: releasing may run code that asks for new loads.
  std::vector<Engine::LoadHandle> taken = std::move(handles);
  // A moved-from vector has no guaranteed content; clearing makes it surely empty for loads added
  // during the releases.
  handles.clear();
  for (Engine::LoadHandle& handle : taken) {
    if (handle.IsValid()) handle.Release();
  }
}

void AddressablesManager::ReleaseAllScreenUI() {
  ReleaseAll(lstLoadedScreenUI);
}

void AddressablesManager::ReleaseAllPopupUI() {
  ReleaseAll(lstLoadedPopupUI);
}

void AddressablesManager::ReleaseAllModels() {
  ReleaseAll(lstLoadedModel);
}

void AddressablesManager::SpawnGunInShop(int type, int index, bool isLocked) {
  // Asking for the gun already on show keeps the model and its turning undisturbed.
  if (type == gunType && index == gunIndex) return;
  DestroyAllGunInShop();
  // Set after the destroy call, which resets both to -1, and before loading. A gun whose template
  // fails is therefore not tried again until another is chosen or the preview is cleared.
  gunType = type;
  gunIndex = index;
  Engine::Transform* parent = modelTrans.Get();
  // Type 2 and index 3 give SHOP_MODELS_PATH followed by "2/3".
  Engine::GameObject* model = Engine::Resources::Instantiate(
      std::string(SHOP_MODELS_PATH) + std::to_string(type) + "/" + std::to_string(index), parent);
  if (!model) return;
  Engine::Transform& t = model->GetTransform();
  t.SetLocalPosition({0.0f, 5.0f, 5.0f});
  t.SetLocalEulerAngles({0.0f, gunAngle, 0.0f});
  t.SetLocalScale(glm::vec3(1.0f));
  SetLayerRecursively(*model, Engine::LayerMask::NameToLayer(SHOP_MODEL_LAYER));
  // Only renderers on the direct children of the model's first child get the locked material. The
  // empty check is needed because front() on an empty list is undefined.
  if (isLocked && !t.Children().empty()) {
    for (Engine::Transform* part : t.Children().front()->Children()) {
      if (auto* renderer = part->GetGameObject().GetComponent<Engine::MeshRenderer>())
        renderer->material = lockedMat;
    }
  }
  auto& turn = model->AddComponent<GamePlay::AutoRotatingModel>();
  turn.speed = {0.0f, -90.0f, 0.0f};
  model->SetActive(true);
  // From here on LateUpdate reads the angle from this model.
  preview_ = Engine::Ref<Engine::GameObject>(model);
}

// Clears every child of the model parent, not just the preview. Type and index go back to -1 so
// that the same gun can be spawned again; gunAngle is kept for the next one.
void AddressablesManager::DestroyAllGunInShop() {
  if (Engine::Transform* parent = modelTrans.Get()) {
    for (Engine::Transform* child : parent->Children())
      Engine::World::Current().Destroy(child->GetGameObject());
  }
  preview_ = nullptr;
  gunType = -1;
  gunIndex = -1;
}

}  // namespace CoreUI
