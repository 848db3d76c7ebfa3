/*
 * Builds UI objects in code, from bare rectangles up to buttons, sliders and whole popup frames.
 * Rect and Stretch create the game object; the other builders call them, add components and hand
 * back references or pointers, so that the caller can bind clicks or change the look afterwards.
 * An image placed without a sprite gets one picked from its object name and size, and a button
 * then swaps that for a glossy one in the nearest colour. Size, colour and corner radius travel
 * inside the sprite path. Nothing is remembered between calls.
 */
#include "game/ui/UiKit.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace CoreUI {
namespace {

// The code sprites are drawn at their pixel size, one pixel per reference unit.
constexpr int MIN_SPRITE = 8;
constexpr int MAX_SPRITE = 2048;
/// Below this alpha an image is an invisible tap area or a fade that starts clear; it stays plain.
constexpr float INVISIBLE_ALPHA = 0.01f;

// Both sides must lie in 8..2048, limits included; callers leave the sprite as it is when this
// fails.
bool Fits(glm::vec2 size) {
  return size.x >= MIN_SPRITE && size.y >= MIN_SPRITE && size.x <= MAX_SPRITE &&
         size.y <= MAX_SPRITE;
}

// Rounds to whole units because the text becomes part of a sprite path: (679.6, 210) gives
// "680x210".
std::string SizeText(glm::vec2 size) {
  return std::to_string(static_cast<int>(std::lround(size.x))) + "x" +
         std::to_string(static_cast<int>(std::lround(size.y)));
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// "…/Coin" or "…/Coin3": a coin picture.
bool IsCoin(std::string_view name) {
  // Only the last path segment counts, or the whole name when it has no slash. After "Coin"
  // nothing but digits may follow, so "Bar/Coin3" passes and "Bar/CoinText" does not.
  const auto slash = name.rfind('/');
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (!last.starts_with("Coin")) return false;
  last.remove_prefix(4);
  return last.find_first_not_of("0123456789") == std::string_view::npos;
}

/// The code sprite a plain image of this name and size gets: pictures for the objects whose
/// names say what they show, a rounded rectangle (tinted by the image colour) for the rest.
std::string PlainImageSprite(std::string_view name, glm::vec2 size) {
  // Name matches come before the size test, so these pictures are used at sizes Fits would refuse.
  if (IsCoin(name)) return "UI/Coin";
  if (EndsWith(name, "/Knob")) return "UI/Circle";
  if (EndsWith(name, "SoundSwitchRow/Icon")) return "UI/Sound";
  if (EndsWith(name, "VibrateSwitchRow/Icon")) return "UI/Vibrate";
  if (!Fits(size)) return {};
  // The radius is 30% of the shorter side, at most 36, cut to a whole number: 100x50 gives
  // "UI/Rounded/100x50/15", while 680x210 would give 63 and is capped at 36.
  const float radius = std::min(std::min(size.x, size.y) * 0.3f, 36.0f);
  return "UI/Rounded/" + SizeText(size) + "/" + std::to_string(static_cast<int>(radius));
}

/// The glossy button colour closest to `colour` by hue; "grey" for washed-out colours.
std::string_view ButtonColourName(glm::vec4 colour) {
  const float high = std::max({colour.r, colour.g, colour.b});
  const float low = std::min({colour.r, colour.g, colour.b});
  // Black is caught first, which avoids dividing by zero. Requiring 40% saturation also guarantees
  // a non-zero span for the hue divisions below.
  if (high <= 0.0f || (high - low) / high < 0.4f) return "grey";
  float hue = 0.0f;
  const float span = high - low;
  if (high == colour.r) {
    // Hue in degrees, measured from the strongest channel. Adding 6 before the modulo keeps it
    // non-negative when blue exceeds green: 0xE5484D gives about -0.03 + 6, so 358 degrees, which
    // is red.
    hue = 60.0f * std::fmod((colour.g - colour.b) / span + 6.0f, 6.0f);
  } else if (high == colour.g) {
    hue = 60.0f * ((colour.b - colour.r) / span + 2.0f);
  } else {
    hue = 60.0f * ((colour.r - colour.g) / span + 4.0f);
  }
  // Red wraps around the end of the circle, so it needs both tests; the later ones rely on the
  // smaller hues being gone already.
  if (hue < 18.0f || hue >= 330.0f) return "red";
  if (hue < 40.0f) return "orange";
  if (hue < 70.0f) return "yellow";
  if (hue < 170.0f) return "green";
  if (hue < 255.0f) return "blue";
  return "purple";
}

}  // namespace

// Takes one byte per channel, red highest; bits above the lower 24 are ignored. 0xE5 becomes 229 /
// 255, about 0.9.
glm::vec4 UiKit::Rgb(std::uint32_t hex, float alpha) {
  const auto channel = [hex](int shift) {
    return static_cast<float>((hex >> shift) & 0xFFu) / 255.0f;
  };
  return {channel(16), channel(8), channel(0), alpha};
}

Engine::RectTransform& UiKit::Rect(Engine::World& world, std::string name,
                                   Engine::Transform* parent, const UiPlace& place) {
  auto& rect = world.CreateGameObjectWith<Engine::RectTransform>(std::move(name), parent);
  // Both anchors share one point, so the size delta is the actual size, and the central pivot
  // makes the position that of the centre.
  rect.SetAnchors(place.anchor, place.anchor);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(place.size);
  rect.SetAnchoredPosition(place.position);
  return rect;
}

Engine::RectTransform& UiKit::Stretch(Engine::World& world, std::string name,
                                      Engine::Transform* parent) {
  auto& rect = world.CreateGameObjectWith<Engine::RectTransform>(std::move(name), parent);
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetPivot({0.5f, 0.5f});
  // With the anchors on opposite corners the size delta is added to the parent's size, so zero
  // means an exact fit that follows the parent when it resizes.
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
  if (!sprite.empty()) {
    image.SetSprite(sprite);
  } else if (colour.a > INVISIBLE_ALPHA) {
    // The name is read back from the object because the parameter was moved away above. An empty
    // result leaves the image a plain coloured rectangle.
    const std::string look = PlainImageSprite(image.GetGameObject().Name(), place.size);
    if (!look.empty()) image.SetSprite(look);
  }
  return image;
}

Engine::Image& UiKit::FullImage(Engine::World& world, std::string name, Engine::Transform* parent,
                                glm::vec4 colour, bool blocksTaps) {
  // Unlike Image, this never picks a sprite, since no size is given here; PopupFrame sets the
  // panel's sprite itself.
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
  label.SetRaycastTarget(false);
  return label;
}

UiButtonParts UiKit::Button(Engine::World& world, std::string name, Engine::Transform* parent,
                            const UiPlace& place, glm::vec4 colour, std::string caption,
                            float fontSize, glm::vec4 captionColour) {
  UiButtonParts parts;
  // Must be built before `name` is moved into the Image call.
  const std::string captionName = name + "/Caption";
  parts.image = &Image(world, std::move(name), parent, place, colour, {}, true);
  parts.rect = parts.image->Rect();
  if (colour.a > INVISIBLE_ALPHA && Fits(place.size)) {
    // A glossy button of the nearest colour, drawn untinted; washed-out colours tint the grey
    // one so that a slate button stays slate.
    const std::string_view hue = ButtonColourName(colour);
    // Replaces the rounded rectangle that Image chose. Buttons that are nearly invisible or of an
    // unsuitable size keep what Image gave them.
    parts.image->SetSprite("UI/Button/" + std::string(hue) + "/" + SizeText(place.size));
    // Dividing by 0.78 brightens the tint and the minimum caps it at 1: a channel of 0.39 becomes
    // 0.5, and anything from 0.78 up becomes 1.
    const glm::vec4 tint =
        hue == "grey" ? glm::min(glm::vec4(glm::vec3(colour) / 0.78f, 1.0f), glm::vec4(1.0f))
                      : glm::vec4(1.0f);
    // The tint replaces only the colour; the requested opacity is kept.
    parts.image->SetColor({tint.r, tint.g, tint.b, colour.a});
  }
  parts.button = &parts.image->GetGameObject().AddComponent<Engine::Button>();
  if (!caption.empty()) {
    // The caption area is centred on the button and has its full size. Being a child, it moves and
    // scales with the button.
    const UiPlace inside{{0.5f, 0.5f}, {0.0f, 0.0f}, place.size};
    parts.caption =
        &Label(world, captionName, parts.rect, inside, std::move(caption), fontSize, captionColour);
  }
  return parts;
}

UiSliderParts UiKit::Slider(Engine::World& world, const std::string& name,
                            Engine::Transform* parent, const UiPlace& place, glm::vec4 background,
                            glm::vec4 fill, float value) {
  UiSliderParts parts;
  parts.background = &Image(world, name, parent, place, background);
  parts.rect = parts.background->Rect();
  // The fill sits in an area of its own, stretched over the background, so that its anchors are
  // relative to the bar's full extent.
  Engine::RectTransform& area = Stretch(world, name + "/FillArea", parts.rect);
  Engine::RectTransform& fillRect = Stretch(world, name + "/Fill", &area);
  parts.fill = &fillRect.GetGameObject().AddComponent<Engine::Image>();
  parts.fill->SetColor(fill);
  parts.fill->SetRaycastTarget(false);
  parts.slider = &parts.rect->GetGameObject().AddComponent<Engine::Slider>();
  parts.slider->SetFillRect(&fillRect);
  // Set without notifying, so the starting value is not reported as a change.
  parts.slider->SetValueWithoutNotify(value);
  return parts;
}

UiPopupParts UiKit::PopupFrame(Engine::World& world, const std::string& name,
                               Engine::Transform* parent, glm::vec2 panelSize, std::string title,
                               glm::vec4 panelColour, bool withClose) {
  UiPopupParts parts;
  parts.root = &Stretch(world, name, parent);
  // The backdrop hangs under the root, not under the content, so zooming the content leaves it at
  // full size. It starts fully clear but takes taps from the outset.
  parts.shadow = &FullImage(world, name + "/Shadow", parts.root, {0.0f, 0.0f, 0.0f, 0.0f}, true);
  parts.content = &Rect(world, name + "/Content", parts.root, {{0.5f, 0.5f}, {0, 0}, panelSize});
  parts.panel = &FullImage(world, name + "/Panel", parts.content, panelColour, true);
  if (Fits(panelSize)) parts.panel->SetSprite("UI/Panel/" + SizeText(panelSize));
  // The title's centre is 90 units below the panel's top edge; at 110 high it spans 35 to 145
  // below it, with 80 units free on each side.
  parts.title = &Label(world, name + "/Title", parts.content,
                       {{0.5f, 1.0f}, {0.0f, -90.0f}, {panelSize.x - 160.0f, 110.0f}},
                       std::move(title), 80.0f, {1, 1, 1, 1});
  if (withClose) {
    // The centre lies 20 units inside the corner, so a 110 unit button sticks out 35 units past
    // the top and right edges.
    parts.close =
        Button(world, name + "/Close", parts.content,
               {{1.0f, 1.0f}, {-20.0f, -20.0f}, {110.0f, 110.0f}}, Rgb(0xE5484D), "X", 64.0f);
  }
  return parts;
}

}  // namespace CoreUI
