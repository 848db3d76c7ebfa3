#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

/// A text label drawn inside its rectangle. Sizes are in reference units; the renderer lays the
/// glyphs out with the real font, the estimates here let layouts size themselves to the text.
class Text : public Graphic {
 public:
  /// Average advance of one character, in ems.
  static constexpr float CHAR_ADVANCE_EM = 0.55f;
  /// Average advance of one bold character, in ems.
  static constexpr float BOLD_CHAR_ADVANCE_EM = 0.6f;
  /// Distance between two baselines, in ems.
  static constexpr float LINE_HEIGHT_EM = 1.2f;

  [[nodiscard]] const std::string& GetText() const noexcept { return text_; }
  /// UTF-8; '\n' starts a new line.
  void SetText(std::string text) { text_ = std::move(text); }
  /// Em size in reference units.
  [[nodiscard]] float FontSize() const noexcept { return fontSize_; }
  void SetFontSize(float size) noexcept { fontSize_ = size; }
  [[nodiscard]] TextAnchor Alignment() const noexcept { return alignment_; }
  void SetAlignment(TextAnchor alignment) noexcept { alignment_ = alignment; }
  [[nodiscard]] bool Bold() const noexcept { return bold_; }
  void SetBold(bool bold) noexcept { bold_ = bold; }
  /// Break lines that are wider than the rectangle at spaces.
  [[nodiscard]] bool Wrap() const noexcept { return wrap_; }
  void SetWrap(bool wrap) noexcept { wrap_ = wrap; }
  /// A rim around the letters (RGBA 0..1; alpha 0, the default, draws none) that keeps a title
  /// readable over the 3D view.
  [[nodiscard]] glm::vec4 Outline() const noexcept { return outline_; }
  void SetOutline(glm::vec4 outline) noexcept { outline_ = outline; }

  /// Estimated width of the longest line, reference units (characters, not bytes, are counted).
  [[nodiscard]] float PreferredWidth() const;
  /// Estimated height of the lines, reference units (wrapping is not estimated).
  [[nodiscard]] float PreferredHeight() const;

 private:
  std::string text_;
  float fontSize_ = 40.0f;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  bool bold_ = false;
  bool wrap_ = false;
  glm::vec4 outline_{0.0f};
};

}  // namespace Engine
