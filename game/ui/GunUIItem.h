#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/GunData.h"

namespace Engine {
class Button;
class Image;
class Slider;
class Text;
class Transform;
}  // namespace Engine

namespace CoreUI {

class QuadrupleVFXController;
class ShopScreen;

/// One gun card of the shop's grids: paints the gun's state from its saved values and reacts to
/// a tap (equip, preview, or offer the unlock button).
class GunUIItem : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> myBtn;
  Engine::Ref<Engine::Image> icon;
  Engine::Ref<Engine::Image> border;
  Engine::Ref<Engine::Text> levelTxt;
  Engine::Ref<Engine::GameObject> tickGO;
  Engine::Ref<Engine::GameObject> unlockGO;
  /// Progress bar, 0 to 1.
  Engine::Ref<Engine::Slider> progress;
  Engine::Ref<Engine::Text> progressTxt;
  DataCore::GunData myData;
  /// The progress read at the last Init (0 when below 0.01, 1 when 0.99 or more).
  float myProgress = 0.0f;
  /// The gun may be equipped (current or unlocked).
  bool isCanActive = false;
  /// The last gun's highlight effect object.
  Engine::Ref<Engine::GameObject> vfxGO;
  Engine::Ref<QuadrupleVFXController> progressVFX;

  /// Binds `myBtn` to OnClickMyButton.
  void Awake() override;

  /// Paints the card for `data` from its stored progress, unlocked flag and the chosen gun; a
  /// free gun with full progress is owned on the spot.
  void Init(DataCore::GunData data);
  /// Grows the progress by the type's share (written at once), animating the bar over `duartion`
  /// seconds; a gun that became full opens the unlock screen 0.5 s after the bar stops.
  void IncreaseProgress(float duartion);
  void OnClickMyButton();
  /// The card's icon: where a flying icon lands.
  [[nodiscard]] Engine::Transform* GetIconTrans() const;
  void ShowVFX();
  void HideVFX();

  void HideAllUI();
  void ShowCurrentUI();
  void ShowUnlockedUI();
  void ShowCanUnlockUI();
  void ShowInprogressUI();
  void ShowLockedUI();
  void ShowLightIcon();
  void ShowDarkIcon();

  /// Border of cards not owned: RGBA (0, 50, 90, 255).
  static constexpr glm::vec4 NOT_OWNED_BORDER{0.0f, 50.0f / 255.0f, 90.0f / 255.0f, 1.0f};
  /// Border of the card being previewed: RGBA (59, 250, 103, 255).
  static constexpr glm::vec4 PREVIEW_BORDER{59.0f / 255.0f, 250.0f / 255.0f, 103.0f / 255.0f, 1.0f};

 private:
  void SetBorder(glm::vec4 colour);
  void SetButtonActive(bool active);
  void ShowProgress(float value);
  static ShopScreen* Shop();
};

}  // namespace CoreUI
