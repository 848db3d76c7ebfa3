#pragma once

// What the renderer's passes share: the quad shader's modes, the label fade and the helpers of
// more than one pass. Only the renderer's own files include this.

#include <cstdint>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"

namespace Engine::GlPass {

// Quad shader modes.
constexpr float MODE_TEXTURE = 0.0f;
constexpr float MODE_TEXT = 1.0f;
/// A world label's letters, as a share of the view's height, where it starts and ends fading.
constexpr float LABEL_FADE_FROM = 0.08f;
constexpr float LABEL_FADE_TO = 0.12f;
/// How far a UI text's rim reaches out of the letters, in the glyph field's units.
constexpr float UI_OUTLINE_FIELD = 0.12f;
constexpr float MODE_RADIAL = 2.0f;
constexpr float MODE_DOT = 3.0f;
constexpr float MODE_FLAT = 4.0f;

inline glm::vec3 FogColor(const Camera& camera) {
  return glm::mix(glm::vec3(camera.clearColor), glm::vec3(1.0f), 0.45f);
}

inline std::uint32_t SeedOf(const void* p) {
  // 64 bits wide also where pointers have 32 (wasm), so the shift stays within the type.
  const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
  return static_cast<std::uint32_t>(v ^ (v >> 32));
}

}  // namespace Engine::GlPass
