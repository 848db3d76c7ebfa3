#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "game/ui/UiKit.h"

namespace CoreUI {

/// The screen layout constants a designer tunes (assets/ui/layout.json): named colours
/// ("#RRGGBB" or "#RRGGBBAA"), font sizes and rectangles (anchor, position, size in reference
/// units). Every name the screens use must be present; unknown names are faults too.
class ScreenLayout {
 public:
  /// Path of the document in the content folder.
  static constexpr const char* FILE = "ui/layout.json";

  /// Parses and checks `text`; false with every fault in `error`, one a line, each naming the
  /// field ("field places.win.bar.size: expected two numbers").
  static bool Parse(std::string_view text, ScreenLayout& out, std::string& error);
  /// The same, each fault beginning with `file` ("ui/layout.json: field ...").
  static bool Parse(std::string_view text, std::string_view file, ScreenLayout& out,
                    std::string& error);
  /// The layout of the content folder's document; false with the faults (each prefixed by the
  /// file) when it is missing or unsound.
  static bool Load(const std::string& assetsDir, ScreenLayout& out, std::string& error);

  /// A listed colour / font size / rectangle (the names are checked when parsed).
  [[nodiscard]] glm::vec4 Color(std::string_view name) const;
  [[nodiscard]] float Font(std::string_view name) const;
  [[nodiscard]] UiPlace Place(std::string_view name) const;

 private:
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> fonts_;
  std::map<std::string, UiPlace, std::less<>> places_;
};

}  // namespace CoreUI
