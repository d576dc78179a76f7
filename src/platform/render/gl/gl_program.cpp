/*
 * Builds a GLSL program from named source files and sets its uniforms. Build joins the files of a
 * stage behind a version header, compiles both stages and links them, and reports failure through
 * its result and an error text. The setters find their uniform through Location, which remembers
 * GL's answers. They write to whichever program is current, so this one must be made current
 * first.
 */
#include "platform/render/gl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl/gl_shader_sources.h"

namespace engine {

namespace {

std::string_view FindFile(std::string_view name) {
  for (const auto& s : GlShaderSources())
    if (s.name == name) return s.text;
  // Empty means not found, so Build rejects a file without text in the same way.
  return {};
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one character, so the buffer is not empty even when the driver reports no log.
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const std::string& label, const std::vector<std::string_view>& vertexFiles,
                      const std::vector<std::string_view>& fragmentFiles, bool gles,
                      std::string& error) {
  // The same files serve GLSL 3.30 core and GLSL ES 3.00.
  const std::string header = gles
                                 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   "precision highp sampler2DShadow;\n"
                                 : "#version 330 core\n";
  auto join = [&](const std::vector<std::string_view>& files, std::string& out) {
    out = header;
    for (std::string_view f : files) {
      std::string_view text = FindFile(f);
      if (text.empty()) {
        error = label + ": no shader file " + std::string(f);
        return false;
      }
      out += "#line 1\n";
      out += text;
      out += "\n";
    }
    return true;
  };
  std::string vs, fs;
  if (!join(vertexFiles, vs) || !join(fragmentFiles, fs)) return false;
  std::string why;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, why);
  if (!v) {
    error = label + " (vertex): " + why;
    return false;
  }
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    glDeleteShader(v);
    error = label + " (fragment): " + why;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, v);
  glAttachShader(program_, f);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL drops them together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(program_, len, nullptr, log.data());
    error = label + " (link): " + log;
    glDeleteProgram(program_);
    // Back to 0, so the destructor has nothing left to delete.
    program_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // An unknown name gives -1, which is cached as well. GL ignores writes to location -1, so
  // setting a uniform the program does not use has no effect.
  GLint loc = glGetUniformLocation(program_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

void GlProgram::Set(const char* u, int value) { glUniform1i(Location(u), value); }
void GlProgram::Set(const char* u, float value) { glUniform1f(Location(u), value); }
void GlProgram::Set(const char* u, const Vector3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void GlProgram::Set(const char* u, const Vector4& v) {
  glUniform4f(Location(u), v.x, v.y, v.z, v.w);
}
void GlProgram::Set(const char* u, const Color& c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
void GlProgram::Set(const char* u, const Matrix4& m) {
  // glm stores matrices by column, as GL expects, so nothing is transposed.
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* u, const glm::mat3& m) {
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::SetArray(const char* u, const std::vector<Vector3>& values) {
  // There is no first element to point at in an empty list; the uniform keeps its old values.
  if (values.empty()) return;
  glUniform3fv(Location(u), static_cast<GLsizei>(values.size()), glm::value_ptr(values[0]));
}

void GlProgram::SetArray(const char* u, const Matrix4* values, int count) {
  if (count <= 0) return;
  glUniformMatrix4fv(Location(u), count, GL_FALSE, glm::value_ptr(values[0]));
}

}  // namespace engine
