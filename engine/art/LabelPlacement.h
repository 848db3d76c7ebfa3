#pragma once

#include <span>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {

/// Where a world label lands on the screen this frame, and how strongly it is drawn.
struct ScreenLabel {
  /// Bounds of the letters in screen pixels, origin bottom left.
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  /// Distance in front of the camera, world units.
  float depth = 0.0f;
  /// 0..1; the placement only lowers it.
  float alpha = 1.0f;
};

/// How world labels keep clear of each other and of the HUD.
struct LabelRules {
  /// Labels fade out between these depths (world units): far labels are too small to read and
  /// pile up near the horizon.
  float fadeFromDepth = 9.0f;
  float fadeToDepth = 12.0f;
  /// Height of the screen in pixels, and the band at its top (pixels) that stays clear of world
  /// labels: the money counter lives there.
  float screenHeight = 0.0f;
  float topBand = 0.0f;
  /// A label fades out over this many pixels as its top edge enters the band.
  float bandFeather = 40.0f;
  /// Labels may overlap by this many pixels before the farther one is hidden.
  float overlapSlack = 2.0f;
};

/// The share (0..1) of a label left by the depth fade and the top band, before overlaps.
[[nodiscard]] float LabelFade(const ScreenLabel& label, const LabelRules& rules);

/// Lowers the alpha of labels beyond the fade depth or inside the top band, then hides every
/// label that overlaps a nearer visible one. `order` is scratch storage.
void PlaceLabels(std::span<ScreenLabel> labels, const LabelRules& rules, std::vector<int>& order);

}  // namespace Engine
