#pragma once

#include <string>
#include <vector>

namespace Engine {

/// Writes RGBA8 pictures as PNG files (stb_image_write).
class PngWriter {
 public:
  /// `rgba` holds `width` x `height` pixels, rows from the top. False when the file cannot be
  /// written.
  static bool Write(const std::string& path, int width, int height,
                    const std::vector<unsigned char>& rgba);
};

}  // namespace Engine
