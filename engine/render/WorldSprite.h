#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"

namespace Engine {

/// A picture lying in its object's local x-y plane (the icon printed on an upgrade board). World
/// labels' distance and HUD-band fading applies to it too.
class WorldSprite : public Component {
 public:
  std::shared_ptr<const Sprite> sprite;
  /// Width and height in the object's local units.
  glm::vec2 size{1.0f};
  glm::vec4 color{1.0f};
};

}  // namespace Engine
