#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

class Canvas;
class GameObject;
class Graphic;
class PointerHandler;
class World;

/// Routes the primary pointer to the UI, once per frame at the World's UI-event step (after the
/// fixed steps, before the components' Updates): a press goes to the
/// topmost raycast target under the pointer (later siblings above earlier ones, children above
/// their parent, canvases by sort order), found through RectMask clipping and CanvasGroups; the
/// handlers of that graphic's object or its ancestors get the press, the drag and the click. A
/// drag that starts on a different handler than the press (a scroll view under a button) ends the
/// press without a click. One per World: the first one enabled dispatches; Canvas makes one when
/// none exists.
class EventSystem : public Component {
 public:
  /// The dispatching EventSystem of the current World, or null.
  [[nodiscard]] static EventSystem* Current();

  void OnEnable() override;
  void OnDisable() override;
  /// The World's UI-event step: the current EventSystem (or, when none is, the first enabled
  /// one) routes this frame's pointer.
  static void RunFrameStep(World& world);

  /// The topmost raycast target at a screen point (pixels), or null.
  [[nodiscard]] static Graphic* Raycast(glm::vec2 screen);
  /// The pointer is over a raycast target now.
  [[nodiscard]] bool IsPointerOverUi() const;
  /// The object whose handler took the current press, or null.
  [[nodiscard]] GameObject* PressedObject() const;
  [[nodiscard]] bool IsDragging() const noexcept { return dragging_; }
  /// Distance in pixels the pointer must move before a press becomes a drag, 10 by default.
  [[nodiscard]] float DragThreshold() const noexcept { return dragThreshold_; }
  void SetDragThreshold(float pixels) noexcept { dragThreshold_ = pixels; }

 private:
  void Route();
  void BeginPress(glm::vec2 position);
  void EndPress(glm::vec2 position, bool released);

  Ref<PointerHandler> press_;
  Ref<PointerHandler> drag_;
  glm::vec2 pressPosition_{0.0f};
  glm::vec2 lastPosition_{0.0f};
  float dragThreshold_ = 10.0f;
  bool pointerDown_ = false;
  bool dragging_ = false;
};

}  // namespace Engine
