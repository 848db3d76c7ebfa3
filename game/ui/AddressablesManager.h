#pragma once

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "game/data/Singleton.h"

namespace CoreUI {

/// Loads screens and popups by address under their parents, keeps the load handle of everything
/// it made and releases them (destroying the objects) when a new full screen replaces them; also
/// builds the turning gun preview of the shop. Reached as AddressablesManager::Instance().
class AddressablesManager : public Singleton<AddressablesManager> {
 public:
  using Action = Engine::Callback<void()>;
  /// Resource folder of the shop's preview models ("GunShopModels/<type>/<index>").
  static constexpr const char* SHOP_MODELS_PATH = "GunShopModels/";
  /// Rendering layer the shop's model camera draws.
  static constexpr const char* SHOP_MODEL_LAYER = "ShopGunModel";

  /// Configured: parents of screens, popups and models.
  Engine::Ref<Engine::Transform> screenTrans;
  Engine::Ref<Engine::Transform> popupTrans;
  Engine::Ref<Engine::Transform> modelTrans;
  /// Configured: the addresses of the seven templates.
  std::string settingsPop;
  std::string homeScr;
  std::string loseScr;
  std::string shopScr;
  std::string unlockScr;
  std::string winScr;
  std::string rateView;
  /// Configured: what a locked gun's preview wears.
  Engine::Material lockedMat;
  Engine::Ref<Engine::GameObject> currentModel;
  std::vector<Engine::LoadHandle> lstLoadedModel;
  Engine::Ref<Engine::GameObject> currentPopupUI;
  /// Oldest first.
  std::vector<Engine::LoadHandle> lstLoadedPopupUI;
  Engine::Ref<Engine::GameObject> currentScreenUI;
  /// Oldest first.
  std::vector<Engine::LoadHandle> lstLoadedScreenUI;
  /// The gun shown in the shop preview; -1 when none.
  int gunType = -1;
  int gunIndex = -1;
  /// Yaw in degrees of the turning preview; a new preview starts at it.
  float gunAngle = 0.0f;

  /// Publishes the preview's yaw to gunAngle.
  void LateUpdate() override;

  /// One spawner per template: shows the loaded controller again when it is alive (nothing is
  /// loaded or released), else loads the template and stores its controller in UIManager, then
  /// `act`.
  void SpawnSettingsPopup(Action act);
  void SpawnHomeScreenUI(Action act);
  void SpawnLoseScreenUI(Action act);
  void SpawnShopScreenUI(Action act);
  void SpawnUnlockScreenUI(Action act);
  void SpawnWinScreenUI(Action act);
  void SpawnRateView(Action act);

  /// The three spawn routines: release first when `needReleaseAll`, instantiate `templateRef`
  /// under `parentTrans` (null: the default parent), keep the handle, then `act`. The first load
  /// of a template completes in the next frame; once it is loaded, the routine (and `act`)
  /// completes before the spawn call returns.
  Engine::Routine SpawnNewScreenUI(std::string templateRef, Engine::Transform* parentTrans,
                                   bool needReleaseAll, Action act);
  Engine::Routine SpawnNewPopupUI(std::string templateRef, Engine::Transform* parentTrans,
                                  bool needReleaseAll, Action act);
  Engine::Routine SpawnNewModel(std::string templateRef, Engine::Transform* parentTrans,
                                bool needReleaseAll, Action act);

  /// Release every handle of one list (destroying what it made) and empty it.
  void ReleaseAllScreenUI();
  void ReleaseAllPopupUI();
  void ReleaseAllModels();

  /// Shows the turning preview of one gun (1 to 5 each), replacing the previous one; nothing
  /// when that gun is already shown.
  void SpawnGunInShop(int type, int index, bool isLocked);
  /// Removes the preview.
  void DestroyAllGunInShop();

 private:
  enum class Kind : unsigned char { Screen, Popup, Model };
  /// Which UIManager field a spawner fills.
  enum class Slot : unsigned char { None, Settings, Home, Lose, Shop, Unlock, Win, Rate };

  void Spawn(Slot slot, Kind kind, const std::string& templateRef, bool needReleaseAll, Action act);
  Engine::Routine SpawnRoutine(Kind kind, Slot slot, std::string templateRef,
                               Engine::Transform* parentTrans, bool needReleaseAll, Action act);
  static void ReleaseAll(std::vector<Engine::LoadHandle>& handles);
  static bool HasLiveController(Slot slot);
  static void StoreController(Slot slot, Engine::GameObject& object);

  Engine::Ref<Engine::GameObject> preview_;
};

}  // namespace CoreUI
