#pragma once

#include "engine/core/Component.h"

namespace Engine {

/// Clips everything below its object to its rectangle: outside it nothing below is drawn (the
/// draw list carries the clip rectangle) and nothing below is hit. A scroll view's viewport
/// carries one.
class RectMask : public Component {};

}  // namespace Engine
