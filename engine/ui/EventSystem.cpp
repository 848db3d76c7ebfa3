/*
 * Turns each frame's pointer state into calls on PointerHandlers. OnEnable registers RunFrameStep
 * with the World; that step makes sure there is a current EventSystem and runs its Route, which
 * begins a press, sends drag calls and ends the press, in that order. BeginPress raycasts once and
 * keeps the handlers it finds in press_ and drag_, so later frames talk to them wherever the
 * pointer goes.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {
namespace {

ClassWide<EventSystem*> g_current{nullptr};

// Topmost hit in the subtree of `t`: children from the last to the first, then `t` itself.
Graphic* HitTree(Transform& t, glm::vec2 screen, bool blocks) {
  GameObject& go = t.GetGameObject();
  if (!go.ActiveInHierarchy()) return nullptr;
  auto* rect = dynamic_cast<RectTransform*>(&t);
  if (rect) rect->SyncLayout();
  if (const auto* group = go.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
    // Without the ignore flag, a false from above stays false for the whole subtree. An ignoring
    // group starts afresh from its own setting, so it can take hits under a parent that lets them
    // pass.
    blocks = (blocks || group->IgnoreParentGroups()) && group->BlocksRaycasts();
  }
  if (const auto* mask = go.GetComponent<RectMask>(); mask && mask->IsEnabled() && rect) {
    // A point outside the mask rules out the mask's own graphic as well as all its descendants.
    if (!RectTransformUtility::QuadContains(rect->WorldCorners(), screen)) return nullptr;
  }
  const auto& children = t.Children();
  for (std::size_t i = children.size(); i-- > 0;) {
    if (Graphic* hit = HitTree(*children[i], screen, blocks)) return hit;
  }
  // Checked only after the children, because a group further down that ignores its parents can
  // turn blocking back on.
  if (!blocks) return nullptr;
  Graphic* graphic = go.GetComponent<Graphic>();
  if (graphic && graphic->IsEnabled() && graphic->RaycastTarget() &&
      graphic->ContainsScreenPoint(screen)) {
    return graphic;
  }
  return nullptr;
}

// The nearest enabled handler on the object of `hit` or its ancestors that takes clicks (or
// drags).
PointerHandler* FindHandler(const Graphic* hit, bool drag) {
  if (!hit) return nullptr;
  for (Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
    for (const auto& c : t->GetGameObject().Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      // A disabled handler does not end the search; an ancestor's handler can still take the
      // press.
      if (!h || !h->IsEnabled() || h->IsDestroyed()) continue;
      if (drag ? h->HandlesDrag() : h->HandlesClick()) return h;
    }
  }
  return nullptr;
}

bool Alive(const PointerHandler* h) {
  return h && h->IsActiveAndEnabled() && !h->IsDestroyed();
}

}  // namespace

EventSystem* EventSystem::Current() {
  return g_current.Get();
}

void EventSystem::OnEnable() {
  if (!g_current.Get()) g_current = this;
  GetGameObject().GetWorld().SetUiEventStep(&EventSystem::RunFrameStep);
}

void EventSystem::RunFrameStep(World& world) {
  if (!g_current.Get()) {
    EventSystem* first = world.FindObjectOfType<EventSystem>();
    if (!first) return;
    g_current = first;
  }
  g_current.Get()->Route();
}

void EventSystem::OnDisable() {
  if (g_current.Get() == this) {
    // RunFrameStep picks a successor at the next step. The open press ends here without a click,
    // since no later Route of this object would finish it.
    g_current = nullptr;
    if (pointerDown_) EndPress(lastPosition_, false);
  }
}

Graphic* EventSystem::Raycast(glm::vec2 screen) {
  static std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (std::size_t i = canvases.size(); i-- > 0;) {
    if (Graphic* hit = HitTree(canvases[i]->GetTransform(), screen, true)) return hit;
  }
  return nullptr;
}

bool EventSystem::IsPointerOverUi() const {
  return Raycast(GetGameObject().GetWorld().Input().Position()) != nullptr;
}

GameObject* EventSystem::PressedObject() const {
  const PointerHandler* h = press_.Get();
  return h ? &h->GetGameObject() : nullptr;
}

void EventSystem::Route() {
  Canvas::RefreshAll();
  const InputState& input = GetGameObject().GetWorld().Input();
  const glm::vec2 position = input.Position();
  // Press, movement and release are handled in this order, so a tap that starts and ends within
  // one frame still gives a down, an up and a click.
  if (input.PressedThisFrame()) {
    // A release and a new press between two frames: the first press ends without a click.
    if (pointerDown_) EndPress(lastPosition_, false);
    BeginPress(position);
  }
  if (!pointerDown_) return;
  if (position != lastPosition_) {
    PointerHandler* drag = drag_.Get();
    // Measured from the press point, not from the last frame, so slow movement adds up. From (100,
    // 100) to (106, 108) is 10 pixels, which just reaches the default threshold.
    if (!dragging_ && Alive(drag) && glm::length(position - pressPosition_) >= dragThreshold_) {
      dragging_ = true;
      const PointerEvent begin{position, pressPosition_, position - lastPosition_};
      drag->OnBeginDrag(begin);
      // Clearing press_ is what prevents the click in EndPress. When one handler takes both press
      // and drag, it keeps the press and can still be clicked after the drag.
      if (PointerHandler* press = press_.Get(); press && press != drag) {
        press->OnPointerUp(begin);
        press_ = nullptr;
      }
    }
    // The frame that begins the drag also sends OnDrag. Alive is asked again because the callbacks
    // above may have disabled the handler.
    if (dragging_ && Alive(drag)) {
      drag->OnDrag(PointerEvent{position, pressPosition_, position - lastPosition_});
    }
    lastPosition_ = position;
  }
  if (input.ReleasedThisFrame() || !input.Held()) EndPress(position, true);
}

void EventSystem::BeginPress(glm::vec2 position) {
  Graphic* hit = Raycast(position);
  press_ = FindHandler(hit, false);
  drag_ = FindHandler(hit, true);
  pressPosition_ = position;
  lastPosition_ = position;
  pointerDown_ = true;
  dragging_ = false;
  if (PointerHandler* press = press_.Get(); Alive(press)) {
    press->OnPointerDown(PointerEvent{position, position, {0.0f, 0.0f}});
  }
}

void EventSystem::EndPress(glm::vec2 position, bool released) {
  const PointerEvent event{position, pressPosition_, position - lastPosition_};
  PointerHandler* press = press_.Get();
  PointerHandler* drag = drag_.Get();
  const bool wasDragging = dragging_;
  // The state is cleared before any callback runs: a handler that disables this EventSystem
  // reaches OnDisable, which then finds no open press and does not end it twice.
  pointerDown_ = false;
  dragging_ = false;
  press_ = nullptr;
  drag_ = nullptr;
  if (press) {
    press->OnPointerUp(event);
    // The click needs the release to lead to the same handler, not the same graphic: pressing a
    // button's label and releasing on its background still counts.
    if (released && Alive(press) && FindHandler(Raycast(position), false) == press) {
      press->OnPointerClick(event);
    }
  }
  // Unlike OnDrag, this also reaches a handler that was disabled during the drag, so each begun
  // drag is closed unless its handler is destroyed.
  if (wasDragging && drag && !drag->IsDestroyed()) drag->OnEndDrag(event);
}

}  // namespace Engine
