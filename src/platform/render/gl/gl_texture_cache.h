// The GPU copies of textures, keyed by the texture object's handle: uploaded on first use
// (with mipmaps when a mesh draws it), again when the texture's version changes, freed once the
// texture is gone. Also the 1 x 1 stand-ins for missing textures ("white", "black" = transparent,
// "bump" = a flat normal).
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/core/ref.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_state.h"
#include "platform/render/texture.h"

namespace engine {

class GlTextureCache {
 public:
  // Uploads bind through `state`.
  explicit GlTextureCache(GlState& state) : state_(state) {}
  ~GlTextureCache();
  // `mipmaps`: for textures drawn smaller than they are (on meshes); the interface's are
  // drawn at about their size and go up without, which also saves the driver a third.
  GLuint Get(const Texture* texture, bool mipmaps = true);
  GLuint Builtin(std::string_view name);
  void Sweep();

 private:
  struct Entry {
    GLuint id = 0;
    std::uint64_t version = 0;
    bool mipmaps = false;
    Ref<Texture> texture;
  };
  GLuint Make1x1(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  GlState& state_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  GLuint white_ = 0, black_ = 0, bump_ = 0;
};

}  // namespace engine
