// One linked GLSL program built from the shader files, with its uniform locations looked
// up once by name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/gl_api.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Each stage is the concatenation of the named files after the version header; false
  // with the compiler's log in `error` when it does not build.
  bool Build(const std::string& label, const std::vector<std::string_view>& vertexFiles,
             const std::vector<std::string_view>& fragmentFiles, bool gles, std::string& error);

  // Made current through GlState::UseProgram.
  GLuint id() const { return program_; }
  GLint Location(const char* uniform);

  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, const Vector3& v);
  void Set(const char* uniform, const Vector4& v);
  void Set(const char* uniform, const Color& c);
  void Set(const char* uniform, const Matrix4& m);
  void Set(const char* uniform, const glm::mat3& m);
  void SetArray(const char* uniform, const std::vector<Vector3>& values);
  void SetArray(const char* uniform, const Matrix4* values, int count);

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
