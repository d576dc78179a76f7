/*
 * Filters out redundant OpenGL calls: a setter compares its arguments with the value last
 * recorded, returns when they match, and otherwise records them and makes the call. The context
 * itself is never queried, so a change made around this object goes unnoticed until Forget() or
 * one of the narrower resets drops the record.
 */
#include "platform/render/gl/gl_state.h"

namespace engine {

// kUnknown is -1 in a signed 64-bit field, which no 32-bit GLenum or GLuint can equal, so the next
// call gets through. Blend factors, viewport and scissor have no such spare value and rely on
// their known flags.
void GlState::Forget() {
  switches_.fill(kUnknown);
  blendKnown_ = false;
  depthMask_ = depthFunc_ = cullFace_ = frontFace_ = kUnknown;
  viewportKnown_ = scissorKnown_ = false;
  program_ = vao_ = arrayBuffer_ = framebuffer_ = kUnknown;
  activeUnit_ = -1;
  textures_.fill(kUnknown);
  samplers_.fill(kUnknown);
}

int GlState::SwitchOf(GLenum capability) {
  switch (capability) {
    case GL_BLEND:
      return kBlend;
    case GL_DEPTH_TEST:
      return kDepthTest;
    case GL_CULL_FACE:
      return kCullFace;
    case GL_SCISSOR_TEST:
      return kScissorTest;
    case GL_POLYGON_OFFSET_FILL:
      return kPolygonOffsetFill;
    default:
      return -1;
  }
}

void GlState::Enable(GLenum capability, bool on) {
  const int s = SwitchOf(capability);
  // An untracked capability gives -1 here and is passed to OpenGL on every call.
  if (s >= 0) {
    if (switches_[s] == (on ? 1 : 0)) return;
    switches_[s] = on ? 1 : 0;
  }
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

void GlState::BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
  const std::array<GLenum, 4> f = {srcRgb, dstRgb, srcAlpha, dstAlpha};
  if (blendKnown_ && blend_ == f) return;
  blend_ = f;
  blendKnown_ = true;
  glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GlState::DepthMask(bool write) {
  if (depthMask_ == (write ? 1 : 0)) return;
  depthMask_ = write ? 1 : 0;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::DepthFunc(GLenum func) {
  if (depthFunc_ == func) return;
  depthFunc_ = func;
  glDepthFunc(func);
}

void GlState::CullFace(GLenum face) {
  if (cullFace_ == face) return;
  cullFace_ = face;
  glCullFace(face);
}

void GlState::FrontFace(GLenum winding) {
  if (frontFace_ == winding) return;
  frontFace_ = winding;
  glFrontFace(winding);
}

void GlState::Viewport(int x, int y, int width, int height) {
  const std::array<int, 4> v = {x, y, width, height};
  if (viewportKnown_ && viewport_ == v) return;
  viewport_ = v;
  viewportKnown_ = true;
  glViewport(x, y, width, height);
}

void GlState::Scissor(int x, int y, int width, int height) {
  const std::array<int, 4> v = {x, y, width, height};
  if (scissorKnown_ && scissor_ == v) return;
  scissor_ = v;
  scissorKnown_ = true;
  glScissor(x, y, width, height);
}

void GlState::UseProgram(GLuint program) {
  if (program_ == program) return;
  program_ = program;
  glUseProgram(program);
}

void GlState::BindVertexArray(GLuint vao) {
  if (vao_ == vao) return;
  vao_ = vao;
  glBindVertexArray(vao);
}

void GlState::BindArrayBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) return;
  arrayBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlState::BindFramebuffer(GLuint fbo) {
  if (framebuffer_ == fbo) return;
  framebuffer_ = fbo;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void GlState::ActiveUnit(int unit) {
  if (activeUnit_ == unit) return;
  activeUnit_ = unit;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// A hit returns without switching the active unit, which is enough for drawing but not for
// editing. Units outside 0 to 7 are not recorded, so they are bound each time.
void GlState::BindTexture(int unit, GLuint texture) {
  if (unit >= 0 && unit < kUnits && textures_[unit] == texture) return;
  ActiveUnit(unit);
  if (unit >= 0 && unit < kUnits) textures_[unit] = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::EditTexture(int unit, GLuint texture) {
  // Needed although BindTexture switches units too: when the texture is already bound there,
  // BindTexture returns early and an upload would land on whichever unit was active.
  ActiveUnit(unit);
  BindTexture(unit, texture);
}

// glBindSampler takes the unit's index itself, so the active unit stays as it was.
void GlState::BindSampler(int unit, GLuint sampler) {
  if (unit >= 0 && unit < kUnits && samplers_[unit] == sampler) return;
  if (unit >= 0 && unit < kUnits) samplers_[unit] = sampler;
  glBindSampler(static_cast<GLuint>(unit), sampler);
}

// One texture may be bound on several units, so all of them are checked.
void GlState::Deleted(GLuint texture) {
  for (auto& t : textures_)
    if (t == texture) t = kUnknown;
}

void GlState::DeletedVertexArray(GLuint vao) {
  if (vao_ == vao) vao_ = kUnknown;
}

void GlState::DeletedArrayBuffer(GLuint buffer) {
  if (arrayBuffer_ == buffer) arrayBuffer_ = kUnknown;
}

}  // namespace engine
