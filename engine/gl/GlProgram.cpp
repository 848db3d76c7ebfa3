/*
 * Turns a pair of GLSL sources into a linked program, compiling each stage, then linking, and
 * stopping at the first failure with a message that names the program and stage. A current GL
 * context is needed throughout, including in the destructor.
 */
#include "engine/gl/GlProgram.h"

#include <algorithm>
#include <string>

namespace Engine {
namespace {

// Returns 0 and fills log on failure. The version line has to come first in GLSL, so the sources
// must not carry their own.
GLuint Compile(GLenum kind, std::string_view source, std::string& log) {
  const std::string prelude =
      GlProgram::UsesEs() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  const std::string full = prelude + std::string(source);
  const GLuint shader = glCreateShader(kind);
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A driver may report a log length of 0; one byte keeps the buffer valid.
    std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, message.data());
    log = message;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::UsesEs() {
  return !epoxy_is_desktop_gl();
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      std::string& error) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    error = std::string(name) + " vertex shader: " + log;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " fragment shader: " + log;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::string message(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(id_, length, nullptr, message.data());
    error = std::string(name) + " link: " + message;
    glDeleteProgram(id_);
    // Keeps the destructor from deleting the same id again.
    id_ = 0;
    return false;
  }
  return true;
}

}  // namespace Engine
