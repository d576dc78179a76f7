// What the OpenGL backend last set on its context, so that a call setting the value already
// set is not made: switches (blend, depth test, culling, scissor, polygon offset), blend
// and depth functions, culling faces, the program, the bound vertex array, array buffer and
// framebuffer, and per texture unit the texture and sampler. Every state change of the
// backend goes through it; Forget() drops what it knows (a value is then set again), for
// when something else may have changed the context.
#pragma once

#include <array>
#include <cstdint>

#include "platform/render/gl/gl_api.h"

namespace engine {

class GlState {
 public:
  static constexpr int kUnits = 8;  // texture units tracked

  GlState() { Forget(); }
  void Forget();
  // Someone bound the reading or the drawing framebuffer alone (a blit).
  void FramebufferChanged() { framebuffer_ = kUnknown; }

  void Enable(GLenum capability, bool on);
  void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
  void DepthMask(bool write);
  void DepthFunc(GLenum func);
  void CullFace(GLenum face);
  void FrontFace(GLenum winding);
  void Viewport(int x, int y, int width, int height);
  void Scissor(int x, int y, int width, int height);

  void UseProgram(GLuint program);
  void BindVertexArray(GLuint vao);
  void BindArrayBuffer(GLuint buffer);
  // GL_FRAMEBUFFER (both reading and drawing).
  void BindFramebuffer(GLuint fbo);
  // The GL_TEXTURE_2D of `unit`; makes `unit` the active one when it must bind.
  void BindTexture(int unit, GLuint texture);
  void BindSampler(int unit, GLuint sampler);
  // Binds `texture` on `unit` and makes that unit the active one, so that calls changing
  // the bound texture (uploads, parameters) reach it.
  void EditTexture(int unit, GLuint texture);
  // The unit textures are uploaded on, which no program samples: an upload between the
  // binds of a draw leaves the draw's textures bound.
  static constexpr int kUploadUnit = kUnits - 1;
  // A texture was deleted: a unit still naming it would otherwise skip a bind of a new
  // texture that got the same name.
  void Deleted(GLuint texture);
  // The same for a deleted vertex array and array buffer.
  void DeletedVertexArray(GLuint vao);
  void DeletedArrayBuffer(GLuint buffer);

 private:
  static constexpr std::int64_t kUnknown = -1;
  enum Switch { kBlend, kDepthTest, kCullFace, kScissorTest, kPolygonOffsetFill, kSwitches };
  static int SwitchOf(GLenum capability);
  void ActiveUnit(int unit);

  std::array<std::int64_t, kSwitches> switches_{};
  std::array<GLenum, 4> blend_{};
  bool blendKnown_ = false;
  std::int64_t depthMask_ = kUnknown, depthFunc_ = kUnknown;
  std::int64_t cullFace_ = kUnknown, frontFace_ = kUnknown;
  std::array<int, 4> viewport_{}, scissor_{};
  bool viewportKnown_ = false, scissorKnown_ = false;
  std::int64_t program_ = kUnknown, vao_ = kUnknown, arrayBuffer_ = kUnknown;
  std::int64_t framebuffer_ = kUnknown;
  int activeUnit_ = -1;
  std::array<std::int64_t, kUnits> textures_{}, samplers_{};
};

}  // namespace engine
