// The GLSL files of resources/shaders, built into the program (see CMakeLists.txt).
#pragma once

#include <string_view>
#include <vector>

namespace engine {

struct GlShaderSource {
  std::string_view name;  // file name, "lit.frag"
  std::string_view text;
};

const std::vector<GlShaderSource>& GlShaderSources();

}  // namespace engine
