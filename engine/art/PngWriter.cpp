/*
 * Checks that the buffer covers the picture, then has stb_image_write, compiled in here, encode
 * it.
 */
#include "engine/art/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Engine {

bool PngWriter::Write(const std::string& path, int width, int height,
                      const std::vector<unsigned char>& rgba) {
  // The casts keep the byte count from overflowing int; surplus bytes are accepted and ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return false;
  }
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace Engine
