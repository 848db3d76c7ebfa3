#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace Engine {

/// What the EventSystem tells a handler about the primary pointer; positions in screen pixels.
struct PointerEvent {
  glm::vec2 position{0.0f};
  /// Where the pointer went down.
  glm::vec2 pressPosition{0.0f};
  /// Movement since the previous event of this press.
  glm::vec2 delta{0.0f};
};

/// A component that takes pointer events from the EventSystem. A press goes to the nearest
/// handler that takes clicks on the pressed graphic's object or its ancestors; drags go to the
/// nearest one that takes drags. Called during the EventSystem's Update.
class PointerHandler : public Component {
 public:
  /// Takes presses, releases and clicks.
  [[nodiscard]] virtual bool HandlesClick() const { return false; }
  /// Takes drags.
  [[nodiscard]] virtual bool HandlesDrag() const { return false; }

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  /// The press ended: released anywhere, or taken over by a drag of another handler.
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  /// Released over the same handler that was pressed.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}

 protected:
  PointerHandler() = default;
};

}  // namespace Engine
