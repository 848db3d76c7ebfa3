#include "engine/art/LabelPlacement.h"

#include <algorithm>
#include <cstddef>

#include <glm/common.hpp>

namespace Engine {
namespace {

/// Labels drawn fainter than this take no room from others.
constexpr float VISIBLE_ALPHA = 0.02f;

bool Overlap(const ScreenLabel& a, const ScreenLabel& b, float slack) {
  return a.min.x + slack < b.max.x && b.min.x + slack < a.max.x && a.min.y + slack < b.max.y &&
         b.min.y + slack < a.max.y;
}

}  // namespace

float LabelFade(const ScreenLabel& label, const LabelRules& rules) {
  float fade = 1.0f;
  if (rules.fadeToDepth > rules.fadeFromDepth) {
    fade *= 1.0f - glm::smoothstep(rules.fadeFromDepth, rules.fadeToDepth, label.depth);
  }
  if (rules.topBand > 0.0f) {
    // Fully shown while the top edge stays below the band, gone once it is a feather inside.
    const float inside = label.max.y - (rules.screenHeight - rules.topBand);
    fade *= 1.0f - glm::clamp(inside / std::max(rules.bandFeather, 1.0f), 0.0f, 1.0f);
  }
  return fade;
}

void PlaceLabels(std::span<ScreenLabel> labels, const LabelRules& rules, std::vector<int>& order) {
  for (ScreenLabel& label : labels)
    label.alpha *= LabelFade(label, rules);

  order.clear();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].alpha > VISIBLE_ALPHA) order.push_back(static_cast<int>(i));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return labels[static_cast<std::size_t>(a)].depth < labels[static_cast<std::size_t>(b)].depth;
  });
  // Nearest first: a label stays when it overlaps none of the nearer ones kept so far.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    ScreenLabel& label = labels[static_cast<std::size_t>(order[k])];
    bool free = true;
    for (std::size_t j = 0; j < kept && free; ++j) {
      free = !Overlap(label, labels[static_cast<std::size_t>(order[j])], rules.overlapSlack);
    }
    if (free) {
      order[kept++] = order[k];
    } else {
      label.alpha = 0.0f;
    }
  }
}

}  // namespace Engine
