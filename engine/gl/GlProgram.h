#pragma once

#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace Engine {

/// One linked shader program. Sources are written in the common subset of GLSL 3.30 core and
/// GLSL ES 3.00 and get the matching version line (and default precision) prepended.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with `error` naming the program and the compiler's message.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment,
             std::string& error);
  void Use() const { glUseProgram(id_); }
  /// The location of a uniform (-1 when the compiler removed it).
  [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  [[nodiscard]] GLuint Id() const noexcept { return id_; }

  /// True when the context is OpenGL ES (the sources get "#version 300 es").
  static bool UsesEs();

 private:
  GLuint id_ = 0;
};

}  // namespace Engine
