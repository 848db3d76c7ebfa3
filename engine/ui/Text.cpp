/*
 * Estimates a label's size from character and line counts with fixed per-em factors, without
 * consulting a font.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace Engine {

float Text::PreferredWidth() const {
  int longest = 0;
  int current = 0;
  for (const char ch : text_) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      longest = std::max(longest, current);
      current = 0;
    } else if ((byte & 0xC0u) != 0x80u) {
      // Continuation bytes of a UTF-8 sequence do not start a character.
      ++current;
    }
  }
  // The last line has no newline to close it, so it is compared here.
  longest = std::max(longest, current);
  const float advance = bold_ ? BOLD_CHAR_ADVANCE_EM : CHAR_ADVANCE_EM;
  return static_cast<float>(longest) * fontSize_ * advance;
}

float Text::PreferredHeight() const {
  if (text_.empty()) return 0.0f;
  // A trailing newline counts as another line: "a\n" at size 40 gives 2 * 40 * 1.2 = 96.
  const auto lines = 1 + std::count(text_.begin(), text_.end(), '\n');
  return static_cast<float>(lines) * fontSize_ * LINE_HEIGHT_EM;
}

}  // namespace Engine
