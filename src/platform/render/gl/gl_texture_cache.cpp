#include "platform/render/gl/gl_texture_cache.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
  for (GLuint t : {white_, black_, bump_})
    if (t) glDeleteTextures(1, &t);
}

GLuint GlTextureCache::Make1x1(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  GLuint id = 0;
  glGenTextures(1, &id);
  state_.EditTexture(GlState::kUploadUnit, id);
  const std::uint8_t px[4] = {r, g, b, a};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return id;
}

GLuint GlTextureCache::Builtin(std::string_view name) {
  if (name == "black") {
    if (!black_) black_ = Make1x1(0, 0, 0, 0);
    return black_;
  }
  if (name == "bump") {
    if (!bump_) bump_ = Make1x1(128, 128, 255, 255);
    return bump_;
  }
  // Unknown names end up here too.
  if (!white_) white_ = Make1x1(255, 255, 255, 255);
  return white_;
}

GLuint GlTextureCache::Get(const Texture* t, bool mipmaps) {
  if (!t || t->width() <= 0 || t->height() <= 0) return Builtin("white");
  const std::uint64_t key =
      (static_cast<std::uint64_t>(t->HandleSlot()) << 32) | t->HandleGeneration();
  Entry& e = entries_[key];
  const bool fresh = !e.id || e.version != t->version();
  if (!fresh && (e.mipmaps || !mipmaps)) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  state_.EditTexture(GlState::kUploadUnit, e.id);
  if (fresh) {
    e.texture = const_cast<Texture*>(t);
    e.version = t->version();
    e.mipmaps = false;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture keeps its rows bottom first, as OpenGL expects them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    // The GPU has its copy now; a picture that can decode its pixels again lets them go
    // (a later read decodes them anew), so a drawn picture is not kept twice.
    t->ReleasePixels();
  }
  // Without mipmaps the texture has level 0 alone, so the samplers' mipmap filtering reads
  // just that level.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  e.mipmaps = mipmaps;
  return e.id;
}

void GlTextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture == nullptr) {
      glDeleteTextures(1, &it->second.id);
      state_.Deleted(it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
