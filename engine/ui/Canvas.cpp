/*
 * Fits each root canvas to the screen by giving its RectTransform a size in reference units and a
 * scale in pixels per unit. Enabled canvases register in a shared list, and setters mark the
 * canvas dirty and call Refresh, which also runs every frame. Refresh passes on to Apply only when
 * the settings or the screen size changed. The same list supplies the sorted root canvases, and
 * the point conversions use the transform that Apply placed.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassWide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
namespace {

// Enabled canvases of the World (root or not), in the order they were enabled.
ClassWide<std::vector<Canvas*>> g_canvases;
// Starts at 1, so a sequence number of 0 means Awake has not run yet.
ClassWide<std::uint64_t> g_nextSequence{1};

}  // namespace

// The number taken here breaks ties in sort order, so age counts from Awake and re-enabling a
// canvas doesn't move it. A missing RectTransform is only logged; the later methods check Rect()
// themselves.
void Canvas::Awake() {
  sequence_ = g_nextSequence.Get()++;
  if (!Rect()) {
    Log::Error("Canvas on '{}': the object needs a RectTransform (CreateGameObjectWith)", Name());
  }
}

void Canvas::OnEnable() {
  g_canvases->push_back(this);
  // Forces a new placement even if the screen size is unchanged. For a nested canvas Refresh
  // returns early and the flag stays set, so it is placed once it becomes a root.
  dirty_ = true;
  Refresh();
  if (!EventSystem::Current()) {
    GetGameObject().GetWorld().CreateGameObject("EventSystem").AddComponent<EventSystem>();
  }
}

void Canvas::OnDisable() {
  std::erase(g_canvases.Get(), this);
}

void Canvas::Update() {
  Refresh();
  // Refresh syncs the layout only when it re-places the canvas, so this call picks up other layout
  // changes each frame. Nested canvases are left to their root's sync.
  if (RectTransform* rect = Rect(); rect && IsRootCanvas()) rect->SyncLayoutTree();
}

void Canvas::SetReferenceResolution(glm::vec2 reference) {
  // Both sides are divisors in ComputeScaleFactor, so a zero or negative one is refused and the
  // old resolution stays.
  if (reference.x <= 0.0f || reference.y <= 0.0f) {
    Log::Warning("Canvas '{}': reference resolution {} x {} ignored", Name(), reference.x,
                 reference.y);
    return;
  }
  reference_ = reference;
  dirty_ = true;
  Refresh();
}

// The reference resolution and the constant scale are stored separately, so switching modes back
// and forth loses neither.
void Canvas::SetScaleMode(CanvasScaleMode mode) {
  scaleMode_ = mode;
  dirty_ = true;
  Refresh();
}

void Canvas::SetScreenMatchMode(ScreenMatchMode mode, float match) {
  scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  matchMode_ = mode;
  match_ = std::clamp(match, 0.0f, 1.0f);
  dirty_ = true;
  Refresh();
}

void Canvas::SetScaleFactor(float pixelsPerUnit) {
  // Written as a negated comparison so that NaN is refused along with zero and negatives.
  if (!(pixelsPerUnit > 0.0f)) {
    Log::Warning("Canvas '{}': scale factor {} ignored", Name(), pixelsPerUnit);
    return;
  }
  scaleMode_ = CanvasScaleMode::ConstantPixelSize;
  constantScale_ = pixelsPerUnit;
  dirty_ = true;
  Refresh();
}

float Canvas::ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference, ScreenMatchMode mode,
                                 float match) {
  const float sx = screen.x / reference.x;
  const float sy = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand:
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Interpolating the logarithms keeps a 2x wider and a 2x taller screen symmetric.
  const float logWidth = std::log2(sx);
  const float logHeight = std::log2(sy);
  // With ratios 2 and 0.5 and match 0.5 the logarithms 1 and -1 meet at 0, giving scale 1; a plain
  // average would give 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

// Walks the whole parent chain, since other objects may lie between two canvases. A disabled
// canvas above doesn't count, so this one then acts as a root.
bool Canvas::IsRootCanvas() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsEnabled()) {
      return false;
    }
  }
  return true;
}

RectTransform* Canvas::Rect() const {
  return dynamic_cast<RectTransform*>(&GetTransform());
}

void Canvas::Refresh() {
  if (!Rect() || !IsRootCanvas()) return;
  const glm::vec2 screen = GetGameObject().GetWorld().Input().ScreenSize();
  // Leaves before dirty_ is cleared, so a pending settings change is applied once the screen has
  // an area again.
  if (!(screen.x > 0.0f && screen.y > 0.0f)) return;
  if (!dirty_ && screen == appliedScreen_) return;
  const float scale = scaleMode_ == CanvasScaleMode::ConstantPixelSize
                          ? constantScale_
                          : ComputeScaleFactor(screen, reference_, matchMode_, match_);
  Apply(screen, scale);
}

// Expects a RectTransform and a positive scale. For a 540 x 1200 screen and a 1080 x 1920
// reference, Expand gives min(0.5, 0.625) = 0.5, so the size is 1080 x 2400 units and the centre
// is (270, 600).
void Canvas::Apply(glm::vec2 screen, float scale) {
  dirty_ = false;
  appliedScreen_ = screen;
  appliedScale_ = scale;
  RectTransform& rect = *Rect();
  const glm::vec2 size = screen / scale;
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  const Transform* parent = rect.Parent();
  const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
  // Dividing by the parent's world scale cancels it: scale 0.5 under a parent scaled by 2 needs a
  // local 0.25. A zero parent axis keeps the undivided scale.
  const glm::vec3 local{safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y),
                        safeDiv(scale, parentScale.z)};
  if (rect.LocalScale() != local) rect.SetLocalScale(local);
  if (rect.Rotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
    rect.SetRotation({1.0f, 0.0f, 0.0f, 0.0f});
  const glm::vec3 centre{screen * 0.5f, 0.0f};
  if (rect.Position() != centre) rect.SetPosition(centre);
  rect.SyncLayoutTree();
}

void Canvas::RefreshAll() {
  const std::vector<Canvas*>& all = g_canvases.Get();
  // Indexing rereads the size and storage on each pass, so the loop holds no iterator that a
  // growing list would invalidate.
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i]->Refresh();
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : g_canvases.Get()) {
    if (c->IsActiveAndEnabled() && c->Rect() && c->IsRootCanvas()) out.push_back(c);
  }
  // The sequence number makes the order definite, which std::sort alone doesn't guarantee for
  // equal sort orders.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder_ != b->sortOrder_ ? a->sortOrder_ < b->sortOrder_
                                          : a->sequence_ < b->sequence_;
  });
}

// Undoes the canvas scale and centring: at 540 x 1200 and scale 0.5, the pixel (540, 1200) becomes
// (540, 1200) units from the centre. Without a RectTransform the point comes back unchanged.
glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screen) const {
  const RectTransform* rect = Rect();
  if (!rect) return screen;
  const glm::vec3 local = rect->InverseTransformPoint({screen, 0.0f});
  return {local.x, local.y};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
  const RectTransform* rect = Rect();
  return rect ? rect->LocalToScreen(canvasPoint) : canvasPoint;
}

}  // namespace Engine
