#include "engine/render/Overlay.h"

#include "engine/core/ClassWide.h"

namespace Engine {
namespace {
ClassWide<std::vector<Overlay::Label>> g_labels;
}

void Overlay::DrawLabel(glm::vec4 rect, std::string_view text, int fontSize) {
  auto& labels = g_labels.Get();
  // Headless runs never clear the list; keep only the latest frame's worth.
  if (labels.size() > 64) labels.clear();
  labels.push_back({rect, std::string(text), fontSize});
}

std::vector<Overlay::Label>& Overlay::Labels() {
  return g_labels.Get();
}

}  // namespace Engine
