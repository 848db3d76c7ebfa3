/*
 * Keeps a content rectangle scrolled inside a viewport, working throughout in the viewport's local
 * space. Drag events set a target from the press point, ClampOffset corrects the step against
 * ContentBounds, and MoveContent converts it to the content parent's units. LateUpdate measures
 * the speed while a drag runs and afterwards either pulls the content back into range or lets it
 * glide. The drag handlers, LateUpdate and the position setter share velocity_, so whatever ends a
 * movement clears it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {
namespace {

// Content this close to its range counts as in range.
constexpr float RANGE_TOLERANCE = 0.001f;

// Adds a mask only when the object has none, so repeated calls do not stack masks.
void EnsureMask(RectTransform& rect) {
  if (!rect.GetGameObject().GetComponent<RectMask>()) rect.GetGameObject().AddComponent<RectMask>();
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return dynamic_cast<RectTransform*>(&GetTransform());
}

void ScrollRect::SetViewport(RectTransform* viewport) {
  viewport_ = viewport;
  if (viewport && viewport != &GetTransform()) {
    // The mask this view put on itself while it had no viewport is not wanted any more.
    if (RectMask* own = ownMask_.Get()) own->SetEnabled(false);
    EnsureMask(*viewport);
  } else if (viewport) {
    EnsureMask(*viewport);
  }
}

void ScrollRect::OnEnable() {
  // Adds a mask only when no viewport is set and the object has none, so ownMask_ refers only to a
  // mask this view added and may switch off later.
  if (viewport_.Get()) return;
  auto* self = dynamic_cast<RectTransform*>(&GetTransform());
  if (!self || self->GetGameObject().GetComponent<RectMask>()) return;
  ownMask_ = &self->GetGameObject().AddComponent<RectMask>();
}

void ScrollRect::OnDisable() {
  // Without this a drag cut short by disabling would resume, or glide on, when the view is enabled
  // again.
  dragging_ = false;
  velocity_ = 0.0f;
}

UiRect ScrollRect::ContentBounds(const RectTransform& viewport,
                                 const RectTransform& content) const {
  viewport.SyncLayoutChain();
  const auto corners = content.WorldCorners();
  const glm::mat4 toViewport = viewport.WorldToLocal();
  // Start values beyond any real coordinate, so the first corner replaces both.
  glm::vec2 lo{1e30f};
  glm::vec2 hi{-1e30f};
  for (const glm::vec3& c : corners) {
    const glm::vec3 p{toViewport * glm::vec4(c, 1.0f)};
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  UiRect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  const float excess = viewport.Rect().height - bounds.height;
  if (excess > 0.0f) {
    // The pivot decides where the added height goes. With a viewport 100 high, content 40 high and
    // pivot y 1, y drops by 60 and the top edge stays; with pivot y 0 the bottom edge stays.
    bounds.y -= excess * content.Pivot().y;
    bounds.height += excess;
  }
  return bounds;
}

float ScrollRect::VerticalNormalizedPosition() const {
  const RectTransform* viewport = Viewport();
  const RectTransform* content = content_.Get();
  if (!viewport || !content) return 0.0f;
  const UiRect view = viewport->Rect();
  const UiRect bounds = ContentBounds(*viewport, *content);
  // Nothing to scroll, and the division below would be by about zero.
  if (bounds.height <= view.height + RANGE_TOLERANCE)
    return view.y > bounds.y + RANGE_TOLERANCE ? 1.0f : 0.0f;
  // With a viewport from 0 to 100 and content from -50 to 250, this is 50 / 200 = 0.25.
  return (view.y - bounds.y) / (bounds.height - view.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
  const RectTransform* viewport = Viewport();
  const RectTransform* content = content_.Get();
  if (!viewport || !content) return;
  const UiRect view = viewport->Rect();
  const UiRect bounds = ContentBounds(*viewport, *content);
  const float hidden = bounds.height - view.height;
  // The inverse of the getter: with 200 units hidden and position 0.25, the content's bottom
  // belongs 50 below the viewport's. The position is not clamped here.
  const float wantedMin = view.y - position * hidden;
  const float offset = wantedMin - bounds.y;
  if (std::abs(offset) > RANGE_TOLERANCE) MoveContent(offset);
  velocity_ = 0.0f;
}

float ScrollRect::ClampOffset(float delta) const {
  if (movement_ != ScrollMovement::Clamped) return 0.0f;
  const RectTransform* viewport = Viewport();
  const RectTransform* content = content_.Get();
  if (!viewport || !content) return 0.0f;
  const UiRect view = viewport->Rect();
  const UiRect bounds = ContentBounds(*viewport, *content);
  const float min = bounds.y + delta;
  const float max = bounds.y + bounds.height + delta;
  const float minOffset = view.y - min;
  const float maxOffset = view.y + view.height - max;
  // The content's bottom would rise above the viewport's, so the result is negative. With a view
  // from 0 to 100, content from -10 to 290 and delta 15, the bottom lands at 5 and -5 is returned,
  // which leaves a move of 10.
  if (minOffset < -RANGE_TOLERANCE) return minOffset;
  if (maxOffset > RANGE_TOLERANCE) return maxOffset;
  return 0.0f;
}

void ScrollRect::MoveContent(float delta) {
  RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport) return;
  // Viewport units to the units of the content's parent.
  const glm::vec3 a = viewport->TransformPoint({0.0f, 0.0f, 0.0f});
  // Converting two points and subtracting them cancels the translation and keeps scale and
  // rotation, which a single converted point would not do.
  const glm::vec3 b = viewport->TransformPoint({0.0f, delta, 0.0f});
  const Transform* parent = content->Parent();
  const glm::vec3 la = parent ? parent->InverseTransformPoint(a) : a;
  const glm::vec3 lb = parent ? parent->InverseTransformPoint(b) : b;
  content->SetAnchoredPosition(content->AnchoredPosition() + glm::vec2(lb - la));
}

float ScrollRect::ContentY() const {
  const RectTransform* content = content_.Get();
  const RectTransform* viewport = Viewport();
  if (!content || !viewport) return 0.0f;
  content->SyncLayoutChain();
  return viewport->InverseTransformPoint(content->Position()).y;
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
  const RectTransform* viewport = Viewport();
  if (!viewport || !content_.Get()) return;
  glm::vec2 local{0.0f};
  // From where the pointer went down, so the content stays under the finger.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewport, event.pressPosition,
                                                                local)) {
    return;
  }
  dragging_ = true;
  velocity_ = 0.0f;
  dragStartLocalY_ = local.y;
  dragStartContentY_ = ContentY();
  previousContentY_ = dragStartContentY_;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  const RectTransform* viewport = Viewport();
  if (!dragging_ || !viewport || !content_.Get()) return;
  glm::vec2 local{0.0f};
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewport, event.position, local)) {
    return;
  }
  // Measured from the start of the drag rather than from the last event, so rounding and clamped
  // steps do not add up.
  const float target = dragStartContentY_ + (local.y - dragStartLocalY_);
  float delta = target - ContentY();
  delta += ClampOffset(delta);
  if (delta != 0.0f) MoveContent(delta);
}

void ScrollRect::OnEndDrag(const PointerEvent& /*event*/) {
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  if (!content_.Get() || !Viewport()) return;
  const float dt = Time::unscaledDeltaTime();
  const float y = ContentY();
  if (dragging_) {
    if (dt > 0.0f) {
      const float frameVelocity = (y - previousContentY_) / dt;
      // Blends towards this frame's speed, about a sixth of the way at 60 frames a second, which
      // evens out jitter. The cap at 1 stops long frames from overshooting.
      velocity_ += (frameVelocity - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    previousContentY_ = y;
    return;
  }
  const float back = ClampOffset(0.0f);
  if (back != 0.0f) {
    MoveContent(back);
    velocity_ = 0.0f;
  } else if (inertia_ && velocity_ != 0.0f && dt > 0.0f) {
    // Raising the rate to dt makes the glide independent of the frame rate: at 0.135, a speed of
    // 1000 falls to about 367 after half a second.
    velocity_ *= std::pow(decelerationRate_, dt);
    if (std::abs(velocity_) < 1.0f) velocity_ = 0.0f;
    float delta = velocity_ * dt;
    const float clamp = ClampOffset(delta);
    // The glide reached an edge: the step is shortened to end there and the speed is dropped.
    if (clamp != 0.0f) {
      delta += clamp;
      velocity_ = 0.0f;
    }
    if (delta != 0.0f) MoveContent(delta);
  } else {
    velocity_ = 0.0f;
  }
  previousContentY_ = ContentY();
}

}  // namespace Engine
