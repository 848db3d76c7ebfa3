/*
 * Flattens the active canvases into a list of screen-space quads in paint order. Build refreshes
 * the canvases and walks each transform tree depth first; Walk updates the inherited alpha, clip
 * and press feedback, and Emit turns a graphic into an item or drops it when nothing would show.
 * The inherited state is passed by value, so what one object changes reaches its descendants but
 * not its siblings.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {
namespace {

// What a subtree inherits from the objects above it.
struct WalkState {
  // Product of the enclosing groups' alphas.
  float alpha = 1.0f;
  bool clipped = false;
  // Min x, min y, max x, max y in screen pixels; meaningful only while clipped is true.
  glm::vec4 clip{0.0f};
  // Press feedback of the buttons above: a screen point p is drawn at p * scale + offset.
  float feedbackScale = 1.0f;
  glm::vec2 feedbackOffset{0.0f};
  int sortOrder = 0;
};

glm::vec2 ToScreen(const RectTransform& rect, const WalkState& s, glm::vec2 local) {
  const glm::vec4 world = rect.LocalToWorld() * glm::vec4(local, 0.0f, 1.0f);
  return glm::vec2(world.x, world.y) * s.feedbackScale + s.feedbackOffset;
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// The axis-aligned box around four corners, so a rotated mask clips to its bounding box rather
// than its exact outline.
glm::vec4 Bounds(const std::array<glm::vec2, 4>& c) {
  glm::vec2 lo = c[0];
  glm::vec2 hi = c[0];
  for (const glm::vec2& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x, hi.y};
}

void Emit(const Graphic& graphic, const RectTransform& rect, const WalkState& s,
          std::vector<UiDrawItem>& out) {
  glm::vec4 color = graphic.Color();
  color.a *= s.alpha;
  if (color.a <= 0.0f) return;
  UiDrawItem item;
  item.graphic = &graphic;
  item.color = color;
  item.canvasSortOrder = s.sortOrder;
  UiRect area = rect.Rect();
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    image->DrawnArea(area, item.uv);
    item.sprite = image->GetSprite().get();
    if (image->Type() == ImageType::Filled && image->GetFillMethod() == FillMethod::Radial360) {
      item.radialFill = image->FillAmount();
      if (item.radialFill <= 0.0f) return;
    }
  } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
    if (text->GetText().empty()) return;
    item.kind = UiDrawKind::Text;
    item.text = text->GetText();
    const glm::mat4& m = rect.LocalToWorld();
    // The matrix's second column is the local y axis, and its length is the vertical scale. A font
    // size of 40 under a scale of 0.5 becomes 20 pixels.
    const float unitToPixels = glm::length(glm::vec2(m[1])) * s.feedbackScale;
    item.fontSizePixels = text->FontSize() * unitToPixels;
    item.alignment = text->Alignment();
    item.bold = text->Bold();
    item.wrap = text->Wrap();
    item.outline = text->Outline();
    // The rim has its own alpha, so it must fade with the groups separately from the letters.
    item.outline.a *= s.alpha;
  }
  item.corners = {ToScreen(rect, s, area.Min()), ToScreen(rect, s, {area.x, area.y + area.height}),
                  ToScreen(rect, s, area.Max()), ToScreen(rect, s, {area.x + area.width, area.y})};
  const auto& c = item.corners;
  // The cross product of the diagonals is twice the quad's area; the absolute value ignores
  // mirroring.
  if (std::abs(Cross(c[2] - c[0], c[3] - c[1])) < 1e-6f) return;
  if (s.clipped) {
    const glm::vec4 b = Bounds(c);
    // Merely touching an edge of the clip rectangle counts as outside.
    if (b.z <= s.clip.x || b.x >= s.clip.z || b.w <= s.clip.y || b.y >= s.clip.w) return;
    item.clipped = true;
    item.clipRect = s.clip;
  }
  out.push_back(item);
}

void Walk(Transform& t, WalkState s, std::vector<UiDrawItem>& out) {
  GameObject& go = t.GetGameObject();
  // Returning here skips the whole subtree.
  if (!go.ActiveInHierarchy()) return;
  if (const auto* group = go.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
    // A parent at 0.5 and a group at 0.8 give 0.4, or 0.8 when the group ignores its parents.
    s.alpha = (group->IgnoreParentGroups() ? 1.0f : s.alpha) * group->Alpha();
  }
  if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
    rect->SyncLayout();
    if (const auto* button = go.GetComponent<Button>();
        button && button->IsEnabled() && button->IsPressed() && button->PressedScale() != 1.0f) {
      const float k = button->PressedScale();
      // Taken with the state from above, before this button's own scale is added.
      const glm::vec2 centre = ToScreen(*rect, s, rect->Rect().Center());
      s.feedbackScale *= k;
      // Scales about the button's centre, which must stay in place. With k 0.9, centre 100 and no
      // earlier feedback, the offset is 10: 100 stays at 100 and 200 moves to 190.
      s.feedbackOffset = s.feedbackOffset * k + centre * (1.0f - k);
    }
    if (const auto* graphic = go.GetComponent<Graphic>(); graphic && graphic->IsEnabled()) {
      Emit(*graphic, *rect, s, out);
    }
    // Comes after Emit, so a mask clips its descendants but not the graphic on its own object.
    if (const auto* mask = go.GetComponent<RectMask>(); mask && mask->IsEnabled()) {
      const UiRect r = rect->Rect();
      const glm::vec4 b =
          Bounds({ToScreen(*rect, s, r.Min()), ToScreen(*rect, s, {r.x, r.y + r.height}),
                  ToScreen(*rect, s, r.Max()), ToScreen(*rect, s, {r.x + r.width, r.y})});
      // Nested masks intersect: the larger minimum and the smaller maximum win.
      s.clip = s.clipped ? glm::vec4(std::max(s.clip.x, b.x), std::max(s.clip.y, b.y),
                                     std::min(s.clip.z, b.z), std::min(s.clip.w, b.w))
                         : b;
      s.clipped = true;
    }
  }
  for (Transform* child : t.Children())
    Walk(*child, s, out);
}

}  // namespace

void UiDrawList::Build(std::vector<UiDrawItem>& out) {
  out.clear();
  Canvas::RefreshAll();
  // Static to reuse its storage between calls, so Build must not run on two threads at once.
  static std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    WalkState s;
    s.sortOrder = canvas->SortOrder();
    Walk(canvas->GetTransform(), s, out);
  }
}

const UiDrawItem* UiDrawList::FindText(const std::vector<UiDrawItem>& items,
                                       std::string_view text) {
  for (const UiDrawItem& item : items) {
    // The returned pointer points into the vector and becomes invalid when the list is rebuilt.
    if (item.kind == UiDrawKind::Text && item.text == text) return &item;
  }
  return nullptr;
}

glm::vec2 UiDrawList::Center(const UiDrawItem& item) noexcept {
  return (item.corners[0] + item.corners[1] + item.corners[2] + item.corners[3]) * 0.25f;
}

}  // namespace Engine
