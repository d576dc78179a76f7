// The GPU copies of textures, keyed by the texture object's handle: uploaded with mipmaps
// on first use, again when the texture's version changes, freed once the texture is gone.
// Also the 1 x 1 stand-ins for missing textures ("white", "black" = transparent, "bump" =
// a flat normal).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/ref.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/texture.h"

namespace engine {

class GlTextureCache {
 public:
  ~GlTextureCache();
  GLuint Get(const Texture* texture);
  GLuint Builtin(std::string_view name);
  void Sweep();

 private:
  struct Entry {
    GLuint id = 0;
    std::uint64_t version = 0;
    Ref<Texture> texture;
  };
  static GLuint Make1x1(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  std::unordered_map<std::uint64_t, Entry> entries_;
  GLuint white_ = 0, black_ = 0, bump_ = 0;
};

}  // namespace engine
