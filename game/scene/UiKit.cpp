/*
 * Builds interface elements in code from two layout helpers: Rect makes a box of fixed size at an
 * anchor point, and Stretch makes one that fills its parent. Image, FullImage and Label put one
 * component on such a box, while Button, Slider and PopupFrame combine them and return pointers to
 * the parts. No state is kept between calls; whatever is made belongs to the given world, and a
 * parent has to exist before its children are built.
 */
#include "game/scene/UiKit.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace CoreUI {

// Reads `hex` as 0xRRGGBB and ignores the bits above the lowest 24; alpha comes only from the
// second argument. 0xE5484D gives 229/255, 72/255 and 77/255, about 0.90, 0.28 and 0.30.
glm::vec4 UiKit::Rgb(std::uint32_t hex, float alpha) {
  const auto channel = [hex](int shift) {
    return static_cast<float>((hex >> shift) & 0xFFu) / 255.0f;
  };
  return {channel(16), channel(8), channel(0), alpha};
}

Engine::RectTransform& UiKit::Rect(Engine::World& world, std::string name,
                                   Engine::Transform* parent, const UiPlace& place) {
  auto& rect = world.CreateGameObjectWith<Engine::RectTransform>(std::move(name), parent);
  // Both anchors are the same point, so the size delta is the box's whole size and does not follow
  // the parent's. With the pivot in the middle, `place.position` is the offset of the box's centre
  // from that point.
  rect.SetAnchors(place.anchor, place.anchor);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(place.size);
  rect.SetAnchoredPosition(place.position);
  return rect;
}

Engine::RectTransform& UiKit::Stretch(Engine::World& world, std::string name,
                                      Engine::Transform* parent) {
  auto& rect = world.CreateGameObjectWith<Engine::RectTransform>(std::move(name), parent);
  // The anchors span the whole parent and the size delta is zero, so the box keeps the parent's
  // size when that changes.
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  return rect;
}

Engine::Image& UiKit::Image(Engine::World& world, std::string name, Engine::Transform* parent,
                            const UiPlace& place, glm::vec4 colour, const std::string& sprite,
                            bool blocksTaps) {
  Engine::RectTransform& rect = Rect(world, std::move(name), parent, place);
  auto& image = rect.GetGameObject().AddComponent<Engine::Image>();
  image.SetColor(colour);
  image.SetRaycastTarget(blocksTaps);
  // An empty name sets no sprite and leaves the image with its colour alone.
  if (!sprite.empty()) image.SetSprite(sprite);
  return image;
}

Engine::Image& UiKit::FullImage(Engine::World& world, std::string name, Engine::Transform* parent,
                                glm::vec4 colour, bool blocksTaps) {
  Engine::RectTransform& rect = Stretch(world, std::move(name), parent);
  auto& image = rect.GetGameObject().AddComponent<Engine::Image>();
  image.SetColor(colour);
  image.SetRaycastTarget(blocksTaps);
  return image;
}

Engine::Text& UiKit::Label(Engine::World& world, std::string name, Engine::Transform* parent,
                           const UiPlace& place, std::string text, float fontSize, glm::vec4 colour,
                           bool bold, Engine::TextAnchor alignment) {
  Engine::RectTransform& rect = Rect(world, std::move(name), parent, place);
  auto& label = rect.GetGameObject().AddComponent<Engine::Text>();
  label.SetText(std::move(text));
  label.SetFontSize(fontSize);
  label.SetColor(colour);
  label.SetBold(bold);
  label.SetAlignment(alignment);
  // Text is never a tap target, so a caption cannot take the tap meant for the button image under
  // it.
  label.SetRaycastTarget(false);
  return label;
}

UiButtonParts UiKit::Button(Engine::World& world, std::string name, Engine::Transform* parent,
                            const UiPlace& place, glm::vec4 colour, std::string caption,
                            float fontSize, glm::vec4 captionColour) {
  UiButtonParts parts;
  // Built before `name` is moved into Image below; afterwards its content is unspecified.
  const std::string captionName = name + "/Caption";
  parts.image = &Image(world, std::move(name), parent, place, colour, {}, true);
  parts.rect = parts.image->Rect();
  parts.button = &parts.image->GetGameObject().AddComponent<Engine::Button>();
  if (!caption.empty()) {
    // The caption box is centred in the button and has its full size, so the alignment works over
    // the whole face.
    const UiPlace inside{{0.5f, 0.5f}, {0.0f, 0.0f}, place.size};
    parts.caption =
        &Label(world, captionName, parts.rect, inside, std::move(caption), fontSize, captionColour);
  }
  return parts;
}

UiSliderParts UiKit::Slider(Engine::World& world, std::string name, Engine::Transform* parent,
                            const UiPlace& place, glm::vec4 background, glm::vec4 fill,
                            float value) {
  UiSliderParts parts;
  // `name` is copied here, not moved, because the two child names below are still made from it.
  parts.background = &Image(world, name, parent, place, background);
  parts.rect = parts.background->Rect();
  // The nesting is background, then area, then fill; the slider component sits on the background's
  // object and is given the innermost box to drive.
  Engine::RectTransform& area = Stretch(world, name + "/FillArea", parts.rect);
  Engine::RectTransform& fillRect = Stretch(world, name + "/Fill", &area);
  parts.fill = &fillRect.GetGameObject().AddComponent<Engine::Image>();
  parts.fill->SetColor(fill);
  parts.fill->SetRaycastTarget(false);
  parts.slider = &parts.rect->GetGameObject().AddComponent<Engine::Slider>();
  parts.slider->SetFillRect(&fillRect);
  parts.slider->SetValueWithoutNotify(value);
  return parts;
}

UiPopupParts UiKit::PopupFrame(Engine::World& world, std::string name, Engine::Transform* parent,
                               glm::vec2 panelSize, std::string title, glm::vec4 panelColour,
                               bool withClose) {
  UiPopupParts parts;
  parts.root = &Stretch(world, name, parent);
  // Fully transparent but still a tap target: it covers the root, so taps beside the panel do not
  // reach what lies behind the popup.
  parts.shadow = &FullImage(world, name + "/Shadow", parts.root, {0.0f, 0.0f, 0.0f, 0.0f}, true);
  parts.content = &Rect(world, name + "/Content", parts.root, {{0.5f, 0.5f}, {0, 0}, panelSize});
  parts.panel = &FullImage(world, name + "/Panel", parts.content, panelColour, true);
  // Hangs from the middle of the panel's top edge: centred 90 below it and 110 high, it covers 35
  // to 145 below the edge. The width leaves 80 free on each side, so a 900 wide panel gets a 740
  // wide title.
  parts.title = &Label(world, name + "/Title", parts.content,
                       {{0.5f, 1.0f}, {0.0f, -90.0f}, {panelSize.x - 160.0f, 110.0f}},
                       std::move(title), 80.0f, {1, 1, 1, 1});
  if (withClose) {
    // The centre is 20 inside the top right corner and half the size is 55, so the button reaches
    // 35 beyond both edges of the panel.
    parts.close =
        Button(world, name + "/Close", parts.content,
               {{1.0f, 1.0f}, {-20.0f, -20.0f}, {110.0f, 110.0f}}, Rgb(0xE5484D), "X", 64.0f);
  }
  return parts;
}

}  // namespace CoreUI
