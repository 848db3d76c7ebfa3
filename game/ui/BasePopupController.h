#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace CoreUI {

/// Base of every popup: the panel `content` zooms in over a darkening backdrop and zooms out
/// again; closing only hides the popup's object.
class BasePopupController : public Engine::Component {
 public:
  using Action = Engine::Callback<void()>;

  /// Configured: the panel that zooms.
  Engine::Ref<Engine::GameObject> content;
  /// Configured, optional: a close button handled here.
  Engine::Ref<Engine::Button> closeBtn;
  /// Configured, optional: the backdrop behind the panel.
  Engine::Ref<Engine::Image> shadowImg;
  /// A zoom is running; taps on `closeBtn` are ignored meanwhile.
  bool isScaling = false;
  /// Backdrop opacity when open.
  static constexpr float MAX_FADE = 0.92f;
  /// Seconds of every zoom and fade.
  static constexpr float DURATION = 0.25f;

  /// Prepares the popup closed (panel at scale 0, backdrop fading in) and activates it; then
  /// `initAct`.
  virtual void InitUI(Action initAct);
  /// InitUI, then the zoom in.
  virtual void Show();
  /// Zooms out, fades the backdrop, then hides the popup and runs `act`.
  virtual void ClosePopup(Action act);
  [[nodiscard]] virtual bool IsScaling() const { return isScaling; }

  /// Zooms the panel in over DURATION (at once when the time scale is not 1), then
  /// `completedAct`.
  void ZoomInContentRect(Action completedAct);
  /// Zooms the panel out over DURATION, hides the popup's object, then `act`.
  void ZoomOutContentRect(Action act);

 private:
  Action zoomInAct_;
  Action zoomOutAct_;
};

}  // namespace CoreUI
