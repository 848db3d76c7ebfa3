#pragma once

#include <cstdint>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Transform;
class World;
}  // namespace Engine

namespace CoreUI {

/// Where a rectangle sits in its parent: its centre `position` reference units from the point
/// `anchor` (fractions of the parent, (0.5, 1) = middle of the top edge), `size` units large.
struct UiPlace {
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 size{100.0f, 100.0f};
};

/// A button as UiKit builds it: the rectangle, its background image (the raycast target), the
/// Button and its caption (null without one).
struct UiButtonParts {
  Engine::RectTransform* rect = nullptr;
  Engine::Image* image = nullptr;
  Engine::Button* button = nullptr;
  Engine::Text* caption = nullptr;
};

/// A progress bar: the background, the fill that follows the value, and the Slider.
struct UiSliderParts {
  Engine::RectTransform* rect = nullptr;
  Engine::Image* background = nullptr;
  Engine::Image* fill = nullptr;
  Engine::Slider* slider = nullptr;
};

/// A popup's frame: the root filling its parent, the dark backdrop over the whole screen (blocks
/// taps on what lies below), the panel that zooms (`content`) with its background and title, and
/// a round close button at the panel's top right (null when not asked for).
struct UiPopupParts {
  Engine::RectTransform* root = nullptr;
  Engine::Image* shadow = nullptr;
  Engine::RectTransform* content = nullptr;
  Engine::Image* panel = nullptr;
  Engine::Text* title = nullptr;
  UiButtonParts close;
};

/// Small builders of screen templates in code, on the 1080 x 1920 reference canvas. Every object
/// is created active with a RectTransform under `parent`; sizes and positions are reference units.
/// Colours are RGBA 0..1 (`Rgb(0xRRGGBB)` makes one from a hex literal).
class UiKit {
 public:
  /// Reference canvas size.
  static constexpr float REF_WIDTH = Engine::Canvas::DEFAULT_REFERENCE_RESOLUTION.x;
  static constexpr float REF_HEIGHT = Engine::Canvas::DEFAULT_REFERENCE_RESOLUTION.y;

  /// Opaque colour from 0xRRGGBB, with `alpha` 0..1.
  [[nodiscard]] static glm::vec4 Rgb(std::uint32_t hex, float alpha = 1.0f);

  /// An empty rectangle placed by `place`.
  static Engine::RectTransform& Rect(Engine::World& world, std::string name,
                                     Engine::Transform* parent, const UiPlace& place);
  /// An empty rectangle covering its parent (anchors 0..1, no offsets).
  static Engine::RectTransform& Stretch(Engine::World& world, std::string name,
                                        Engine::Transform* parent);
  /// A plain-colour (or sprite, when `sprite` is not empty) image placed by `place`. Raycast
  /// target off unless `blocksTaps`.
  static Engine::Image& Image(Engine::World& world, std::string name, Engine::Transform* parent,
                              const UiPlace& place, glm::vec4 colour,
                              const std::string& sprite = {}, bool blocksTaps = false);
  /// An image covering its parent (a backdrop).
  static Engine::Image& FullImage(Engine::World& world, std::string name, Engine::Transform* parent,
                                  glm::vec4 colour, bool blocksTaps = false);
  /// A text label; never a raycast target.
  static Engine::Text& Label(Engine::World& world, std::string name, Engine::Transform* parent,
                             const UiPlace& place, std::string text, float fontSize,
                             glm::vec4 colour, bool bold = true,
                             Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
  /// A button with a coloured background and a centred caption (none when `caption` is empty;
  /// the caption object is named "<name>/Caption").
  static UiButtonParts Button(Engine::World& world, std::string name, Engine::Transform* parent,
                              const UiPlace& place, glm::vec4 colour, std::string caption = {},
                              float fontSize = 60.0f, glm::vec4 captionColour = {1, 1, 1, 1});
  /// A horizontal progress bar filled left to right by its value (0..1, starts at `value`).
  static UiSliderParts Slider(Engine::World& world, const std::string& name,
                              Engine::Transform* parent, const UiPlace& place, glm::vec4 background,
                              glm::vec4 fill, float value = 0.0f);
  /// A popup frame under `parent` (which the root fills): backdrop, panel of `panelSize` centred
  /// on the screen, title near the panel's top, and a close button when `withClose`.
  static UiPopupParts PopupFrame(Engine::World& world, const std::string& name,
                                 Engine::Transform* parent, glm::vec2 panelSize, std::string title,
                                 glm::vec4 panelColour, bool withClose);
};

}  // namespace CoreUI
