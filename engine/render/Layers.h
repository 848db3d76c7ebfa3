#pragma once

#include <cstdint>
#include <string_view>

namespace Engine {

/// Rendering layers by name. Built in: "Default" 0, "TransparentFX" 1, "Ignore Raycast" 2,
/// "Water" 4, "UI" 5; the game's own names get the next free numbers from 8 on.
class LayerMask {
 public:
  /// The layer number of a name, registering the name when it is new; -1 for an empty name.
  static int NameToLayer(std::string_view name);
  /// The name of a layer number, or empty.
  static std::string_view LayerToName(int layer);
  /// A mask with the bits of the named layers.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace Engine
